// "level" and "time": the budget and the clock-check interval they give.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/mode.h"
#include "protocol/timecontrol.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/engine.h"

namespace {

struct TimeCase {
    const char* name;
    const char* lines;  // "level", "st", "sd", "time", "otim", one a line
    int plyCount;
    int mode;
    int movesPerPeriod;
    float limit;  // centiseconds, before the engine's 0.4 share
    int interval;
    int budgets = 1;  // budgets counted for the average
    int plies = MAX_ITERATION_PLIES;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

constexpr float ENGINE_SHARE = 0.4f;

class TimeBudget : public testing::TestWithParam<TimeCase> {
protected:
    void SetUp() override {
        timeFactor = ENGINE_SHARE;
        timeControl = TimeControl{};
        clearTimeStatistics();
        engine.limits.timeLimit = INITIAL_TIME_LIMIT;
        engine.limits.clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    }
    void TearDown() override { engine.limits.maxPlies = MAX_ITERATION_PLIES; }
};

TEST_P(TimeBudget, FollowsTheTimeControl) {
    const TimeCase& c = GetParam();
    std::istringstream lines(c.lines);
    std::string line;
    int clock = -1;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(winboardClockCommand(line.c_str(), c.plyCount)) << line;
        if (line.rfind("time", 0) == 0) clock = readClock(line.c_str());
    }
    EXPECT_EQ(timeControl.mode, c.mode);
    EXPECT_EQ(timeControl.movesPerPeriod, c.movesPerPeriod);
    EXPECT_NEAR(engine.limits.timeLimit, c.limit, 0.01);
    EXPECT_EQ(engine.limits.clockCheckInterval, c.interval);
    EXPECT_EQ(timeLimitCount, c.budgets);
    EXPECT_EQ(engine.limits.maxPlies, c.plies);
    // Whatever the formula says, a search never spends more than half the
    // clock (all of a fixed time's own clock), and something while the
    // clock shows time.
    float most = timeControl.moveTimeCentiseconds > 0 ? clock : clock / 2.0f;
    if (clock >= 0) {
        EXPECT_LE(engine.limits.timeLimit * ENGINE_SHARE, most);
    }
    if (clock > 0) {
        EXPECT_GT(engine.limits.timeLimit, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, TimeBudget,
    testing::Values(
        TimeCase{"Conventional", "level 40 5 0\ntime 30000", 0, 0, 40, 2250.0f, 1000},
        TimeCase{"Increment", "level 0 2 12\ntime 12000", 0, 2, 65, 4080.0f, 1000},
        TimeCase{"SuddenDeath", "level 0 5 0\ntime 1000", 0, 1, 60, 3.5f * 700 / 60 * 0.4f, 200},
        // 20 moves played: 20 of the 40 remain.
        TimeCase{"ConventionalLater", "level 40 5 0\ntime 3000", 40, 0, 40, 3.0f * 3000 / 20 * 0.75f, 500},
        // The period starts again after 40 moves: d is 40, never 0.
        TimeCase{"NewPeriod", "level 40 5 0\ntime 30000", 80, 0, 40, 2250.0f, 1000},
        TimeCase{"ColonForm", "level 40 0:30 0\ntime 3000", 0, 0, 40, 3.0f * 3000 / 40 * 0.75f, 500},
        // 0.1 s is 10 cs: (600 - 10) / 65 + 10 = 19, x 3, x 0.4 for the short clock.
        TimeCase{"FractionalIncrement", "level 0 0:10 0.1\ntime 1000", 0, 2, 65, 19 * 3.0f * 0.4f, 200},
        TimeCase{"HalfSecondIncrement", "level 0 1 0.5\ntime 6000", 0, 2, 65, (5550 / 65 + 50) * 3.0f, 1000},
        // Below the 3 s reserve nine tenths of the clock are planned: 90 cs.
        TimeCase{"SuddenDeathBelowReserve", "level 0 1 0\ntime 100", 0, 1, 60, 3.5f * 90 / 60 * 0.4f, 200},
        // Just above it the plan does not drop to the 10 cs left over.
        TimeCase{"SuddenDeathNearReserve", "level 0 1 0\ntime 310", 0, 1, 60, 3.5f * 270 / 60 * 0.4f, 200},
        TimeCase{"IncrementBelowReserve", "level 0 0:10 0.1\ntime 300", 0, 2, 65, (260 / 65 + 10) * 3.0f * 0.4f,
                 200},
        TimeCase{"OneCentisecondLeft", "level 0 1 0\ntime 1", 0, 1, 60, 3.5f * 1 / 60 * 0.4f, 200},
        // An increment above the clock: half of the clock less 5 cs, over 0.4.
        TimeCase{"IncrementLargerThanClock", "level 0 0:02 3\ntime 100", 0, 2, 65, 47.5f / 0.4f, 200},
        // The last move before the control with no earlier budget: 3 x t,
        // capped at half the clock.
        TimeCase{"LastMoveBeforeControl", "level 40 5 0\ntime 30000", 78, 0, 40, 14997.5f / 0.4f, 1000},
        // A negative clock is no time, not the time of its digits.
        TimeCase{"NegativeClockIsNoTime", "level 40 5 0\ntime -30000", 0, 0, 40, 0.0f, 200},
        TimeCase{"OpponentClockChangesNothing", "level 40 5 0\notim 100\ntime 30000\notim 999999", 0, 0, 40,
                 2250.0f, 1000},
        TimeCase{"NoDigits", "level 40 5 0\ntime", 0, 0, 40, 0.0f, 200},
        // st: the seconds less 5 cs, over the 0.4 share, until the next level.
        TimeCase{"FixedTimePerMove", "st 1", 0, 0, 0, 95.0f / 0.4f, 200, 0},
        TimeCase{"FixedTimeWithAFraction", "st 0.5", 0, 0, 0, 45.0f / 0.4f, 200, 0},
        TimeCase{"FixedTimeKeepsTheClock", "level 40 5 0\nst 10\ntime 30000", 0, 0, 40, 995.0f / 0.4f, 200, 0},
        TimeCase{"FixedTimeWithinTheClock", "st 10\ntime 300", 0, 0, 0, 295.0f / 0.4f, 200, 0},
        TimeCase{"LevelEndsFixedTime", "st 1\nlevel 40 5 0\ntime 30000", 0, 0, 40, 2250.0f, 1000},
        TimeCase{"DepthLimit", "sd 3\nlevel 40 5 0\ntime 30000", 0, 0, 40, 2250.0f, 1000, 1, 3},
        TimeCase{"DepthBeyondTheDeepest", "sd 99", 0, 0, 0, INITIAL_TIME_LIMIT, 1000, 0},
        TimeCase{"DepthZeroIsNoLimit", "sd 5\nsd 0", 0, 0, 0, INITIAL_TIME_LIMIT, 1000, 0},
        // Numbers far beyond any real clock neither overflow nor wrap.
        TimeCase{"HugeIncrement", "level 0 2 30000000\ntime 12000", 0, 2, 65, 5997.5f / 0.4f, 1000},
        TimeCase{"HugeTime", "level 0 5 0\ntime 99999999999", 0, 1, 60, 3.5f * 2147483347.0f / 60, 1000},
        TimeCase{"MostNegativePeriod", "level -2147483648 5 0\ntime 30000", 3, 0, INT_MIN, 90000.0f / 38, 1000}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

// The move overhead is what every clock keeps back before its share, in
// place of the 50 ms it keeps by default (a quarter of a clock shorter than
// four overheads).
TEST(TimeBudget, MoveOverheadIsKeptBack) {
    TimeControl conventional{};
    readLevel("level 40 5 0", conventional);
    GoLine moveTime = parseGoLine("go movetime 1000");
    GoLine lastMove = parseGoLine("go wtime 10000 btime 10000 movestogo 1");
    const struct {
        const char* what;
        int overheadMs;
        float limit;
    } cases[] = {
        // The last move before the control: half the clock less the overhead.
        {"conventional", 50, (30000 - 5) * 0.5f / ENGINE_SHARE},
        {"conventional", 300, (30000 - 30) * 0.5f / ENGINE_SHARE},
        {"st 1", 50, 95 / ENGINE_SHARE},
        {"st 1", 300, 75 / ENGINE_SHARE},  // a quarter of the second
        {"st 1", 0, 100 / ENGINE_SHARE},
        // movetime keeps its 30 ms and what the overhead has above 50 ms.
        {"movetime", 50, 97 / ENGINE_SHARE},
        {"movetime", 0, 97 / ENGINE_SHARE},
        {"movetime", 500, 52 / ENGINE_SHARE},
        {"movetime", 5000, 25 / ENGINE_SHARE},  // never more than three quarters
        {"go clock", 50, (1000 - 5) * 0.5f / ENGINE_SHARE},
        {"go clock", 3000, (1000 - 250) * 0.5f / ENGINE_SHARE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.overheadMs));
        float limit = 0;
        if (strcmp(c.what, "conventional") == 0)
            limit = winboardBudget(conventional, 30000, 78, 0, 0, ENGINE_SHARE, c.overheadMs).timeLimit;
        else if (strcmp(c.what, "st 1") == 0)
            limit = fixedMoveBudget(100, -1, ENGINE_SHARE, c.overheadMs).timeLimit;
        else if (strcmp(c.what, "movetime") == 0)
            limit = goBudget(moveTime, WHITE, 0, ENGINE_SHARE, c.overheadMs).timeLimit;
        else
            limit = goBudget(lastMove, WHITE, 0, ENGINE_SHARE, c.overheadMs).timeLimit;
        EXPECT_NEAR(limit, c.limit, 0.01);
    }
}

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
    EXPECT_NEAR(engine.limits.timeLimit, 2250.0f + 0.4f * (4500.0f - 2250.0f), 0.01);
}

TEST(TimeBudget, AverageIsGivenToThePureBudget) {
    TimeControl tc{};
    readLevel("level 40 5 0", tc);
    Budget b = winboardBudget(tc, 60000, 0, 2250.0f, 1, ENGINE_SHARE);
    EXPECT_NEAR(b.timeLimit, 2250.0f + 0.4f * (4500.0f - 2250.0f), 0.01);
    EXPECT_EQ(b.clockCheckInterval, 1000);
}

struct LevelCase {
    const char* line;
    int mode;
    long long incrementCentiseconds;
};

TEST(TimeBudget, IncrementsAreSecondsWithAFraction) {
    const LevelCase cases[] = {
        {"level 0 0:10 0.1", INCREMENT, 10}, {"level 0 1 0.5", INCREMENT, 50},
        {"level 0 0:01 0.01", INCREMENT, 1}, {"level 0 2 12", INCREMENT, 1200},
        {"level 40 0:30 0", MOVES_PER_PERIOD, 0}, {"level 0 5 -3", SUDDEN_DEATH, 0},
        {"level 0 5 nan", SUDDEN_DEATH, 0},  {"level 0 5 1e300", INCREMENT, 1000000000000000LL},
    };
    for (const LevelCase& c : cases) {
        TimeControl tc{};
        readLevel(c.line, tc);
        EXPECT_EQ(tc.mode, c.mode) << c.line;
        EXPECT_EQ(tc.incrementCentiseconds, c.incrementCentiseconds) << c.line;
    }
}

TEST(TimeBudget, NewGameLiftsTheDepthLimit) {
    EXPECT_TRUE(winboardClockCommand("sd 4", 0));
    EXPECT_EQ(engine.limits.maxPlies, 4);
    clearTimeStatistics();
    EXPECT_EQ(engine.limits.maxPlies, MAX_ITERATION_PLIES);
}

TEST(TimeBudget, OtherLinesAreNoClockCommands) {
    for (const char* line : {"stop", "sdx", "force", "result 1-0", "new"})
        EXPECT_EQ(winboardClockCommand(line, 0), strncmp(line, "sd", 2) == 0) << line;
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
}

TEST(TimeBudget, TimeBeforeAnyLevelDoesNotDivideByZero) {
    timeControl = TimeControl{};
    clearTimeStatistics();
    timeCommand("time 6000", 0);
    EXPECT_GT(engine.limits.timeLimit, 0.0f);
    EXPECT_LT(engine.limits.timeLimit, 6000.0f);
}

}  // namespace
