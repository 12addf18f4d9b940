// "level" and "time": the budget and the clock-check interval they give.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "protocol/timecontrol.h"
#include "search/timecontrol.h"

namespace {

struct TimeCase {
    const char* name;
    const char* level;
    const char* time;
    int plyCount;
    int mode;
    int movesPerPeriod;
    float limit;
    int interval;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }


class TimeBudget : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeBudget, FollowsTheTimeControl) {
    const TimeCase& c = GetParam();
    timeControl = TimeControl{};
    clearTimeStatistics();
    levelCommand(c.level);
    EXPECT_EQ(timeControl.mode, c.mode);
    EXPECT_EQ(timeControl.movesPerPeriod, c.movesPerPeriod);
    timeCommand(c.time, c.plyCount);
    EXPECT_NEAR(timeLimit, c.limit, 0.01);
    EXPECT_EQ(clockCheckInterval, c.interval);
    EXPECT_EQ(timeLimitCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, TimeBudget,
    testing::Values(
        TimeCase{"Conventional", "level 40 5 0", "time 30000", 0, 0, 40, 2250.0f, 1000},
        TimeCase{"Increment", "level 0 2 12", "time 12000", 0, 2, 65, 4080.0f, 1000},
        TimeCase{"SuddenDeath", "level 0 5 0", "time 1000", 0, 1, 60, 3.5f * 700 / 60 * 0.4f, 200},
        // 20 moves played: 20 of the 40 remain.
        TimeCase{"ConventionalLater", "level 40 5 0", "time 3000", 40, 0, 40, 3.0f * 3000 / 20 * 0.75f, 500},
        // The period starts again after 40 moves: d is 40, never 0.
        TimeCase{"NewPeriod", "level 40 5 0", "time 30000", 80, 0, 40, 2250.0f, 1000},
        TimeCase{"SignIsNotRead", "level 40 5 0", "time -30000", 0, 0, 40, 2250.0f, 1000},
        TimeCase{"NoDigits", "level 40 5 0", "time", 0, 0, 40, 0.0f, 200},
        // Numbers far beyond any real clock neither overflow nor wrap.
        TimeCase{"HugeIncrement", "level 0 2 30000000", "time 12000", 0, 2, 65,
                 3.0f * (float)((11600LL - 3000000000LL) / 65 + 3000000000LL), 1000},
        TimeCase{"HugeTime", "level 0 5 0", "time 99999999999", 0, 1, 60,
                 3.5f * 2147483347.0f / 60, 1000},
        TimeCase{"MostNegativePeriod", "level -2147483648 5 0", "time 30000", 3, 0, INT_MIN,
                 90000.0f / 38, 1000}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

TEST(TimeBudget, ColonFormReadsSecondsAndIncrement) {
    timeControl = TimeControl{};
    levelCommand("level 40 0:30 0");
    EXPECT_EQ(timeControl.movesPerPeriod, 40);
    EXPECT_EQ(timeControl.baseMinutes, 0);
    EXPECT_EQ(timeControl.baseSeconds, 30);
    EXPECT_EQ(timeControl.increment, 0);
    EXPECT_EQ(timeControl.mode, 0);
}

TEST(TimeBudget, UnreadableFieldsKeepTheirValues) {
    timeControl = TimeControl{};
    levelCommand("level 40 5 0");
    levelCommand("level x");
    EXPECT_EQ(timeControl.movesPerPeriod, 40);
    EXPECT_EQ(timeControl.baseMinutes, 5);
}

TEST(TimeBudget, LaterLimitsLeanOnTheAverage) {
    timeControl = TimeControl{};
    clearTimeStatistics();
    levelCommand("level 40 5 0");
    timeCommand("time 30000", 0);  // 2250
    timeCommand("time 60000", 0);  // 4500 leans towards 2250
    EXPECT_NEAR(timeLimit, 2250.0f + 0.4f * (4500.0f - 2250.0f), 0.01);
}

TEST(TimeBudget, TimeBeforeAnyLevelDoesNotDivideByZero) {
    timeControl = TimeControl{};
    clearTimeStatistics();
    timeCommand("time 6000", 0);
    EXPECT_GT(timeLimit, 0.0f);
    EXPECT_LT(timeLimit, 6000.0f);
}

}  // namespace
