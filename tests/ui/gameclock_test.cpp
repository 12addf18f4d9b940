#include <gtest/gtest.h>

#include <string>

#include "ui/gameclock.h"

static std::string shown(int64_t ms) {
    char text[32];
    formatClock(ms, text, sizeof text);
    return text;
}

TEST(GameClock, FormatsMinutesAndSecondsWithTenthsUnderTenSeconds) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {300000, "5:00"}, {299999, "4:59"}, {61000, "1:01"},   {10000, "0:10"},    {9999, "0:09.9"},
        {9500, "0:09.5"}, {950, "0:00.9"},  {99, "0:00.0"},    {0, "0:00.0"},      {-5, "0:00.0"},
        {5400000, "90:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.ms), c.text) << c.ms;
}

TEST(GameClock, ReadsTheDialogsClockText) {
    struct Case {
        const char* text;
        const char* error;
        int64_t base, increment;
    };
    const Case cases[] = {
        {"5+3", "", 300000, 3000},   {"5", "", 300000, 0},       {" 0.5 + 1.5", "", 30000, 1500},
        {"", "", 0, 0},              {"   ", "", 0, 0},          {"40+0", "", 2400000, 0},
        {"abc", "Wrong format", 0, 0}, {"5+", "Wrong format", 0, 0}, {"+3", "Wrong format", 0, 0},
        {"-5", "Wrong format", 0, 0}, {"inf", "Wrong format", 0, 0}, {"0x10", "Wrong format", 0, 0},
        {"0", "Wrong format", 0, 0},  {"601", "Wrong format", 0, 0}, {"5+3+2", "Wrong format", 0, 0},
        {"0.01", "Wrong format", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int64_t base = -1, increment = -1;
        EXPECT_STREQ(readClockText(c.text, base, increment), c.error);
        if (!*c.error) {
            EXPECT_EQ(base, c.base);
            EXPECT_EQ(increment, c.increment);
        }
    }
    GameClock c;
    setClockControl(c, 300000, 3000, 0);
    char text[40];
    formatClockText(c, text, sizeof text);
    EXPECT_STREQ(text, "5+3");
    setClockControl(c, 0, 0, 0);
    formatClockText(c, text, sizeof text);
    EXPECT_STREQ(text, "");
}

// A game of four plies on a 1-minute clock with 2 s a move: the side to
// move is charged, the mover gets the increment, the other's clock runs.
TEST(GameClock, RunsForTheSideToMoveAndGivesTheIncrement) {
    GameClock c;
    setClockControl(c, 60000, 2000, 0);
    EXPECT_EQ(c.running, -1);
    // White's first move starts Black's clock; White's thinking before it
    // was not timed.
    clockAfterMove(c, 0, 1, 1000);
    EXPECT_EQ(c.running, 1);
    EXPECT_EQ(clockLeft(c, 0, 5000), 62000);
    EXPECT_EQ(clockLeft(c, 1, 5000), 56000);
    clockAfterMove(c, 1, 2, 11000);
    EXPECT_EQ(clockLeft(c, 1, 20000), 52000);
    EXPECT_EQ(clockLeft(c, 0, 20000), 53000);
    clockAfterMove(c, 0, 3, 20000);
    stopClock(c, 21000);
    EXPECT_EQ(c.running, -1);
    EXPECT_EQ(clockLeft(c, 1, 99000), 51000);
    // Stepping back gives the times of that position, clocks standing.
    clockToPly(c, 2);
    EXPECT_EQ(c.leftMs[0], 62000);
    EXPECT_EQ(c.leftMs[1], 52000);
    clockToPly(c, 1);
    EXPECT_EQ(c.leftMs[1], 60000);
    clockToPly(c, 3);
    EXPECT_EQ(c.leftMs[0], 55000);
    // A new move after a take-back drops the line taken back.
    clockToPly(c, 1);
    clockAfterMove(c, 1, 2, 30000);
    clockToPly(c, 3);
    EXPECT_EQ(c.leftMs[0], 60000);
    resetClock(c, 2);
    EXPECT_EQ(c.leftMs[0], 60000);
    EXPECT_EQ(c.leftMs[1], 60000);
}

TEST(GameClock, FlagFallsOnlyForTheRunningSideAtZero) {
    GameClock c;
    EXPECT_EQ(flagFalling(c, 1000), -1);
    setClockControl(c, 6000, 0, 0);
    startClock(c, 0, 1000);
    EXPECT_EQ(flagFalling(c, 6999), -1);
    EXPECT_EQ(flagFalling(c, 7000), 0);
    flagFalls(c, 0);
    EXPECT_EQ(c.flagged, 0);
    EXPECT_EQ(clockLeft(c, 0, 9000), 0);
    // After the flag nothing runs until the game is stepped back.
    startClock(c, 1, 9000);
    EXPECT_EQ(c.running, -1);
    clockToPly(c, 0);
    EXPECT_EQ(c.flagged, -1);
    EXPECT_EQ(c.leftMs[0], 6000);
    // Without a control nothing ever runs.
    GameClock none;
    startClock(none, 0, 0);
    EXPECT_EQ(none.running, -1);
}

TEST(GameClock, ComputersBudgetFitsItsClock) {
    struct Case {
        int64_t left, increment;
        float limit;
    };
    // Budget in ms = limit * 5.
    const Case cases[] = {
        {300000, 0, 1998.0f},   // (300000 - 300) / 30 = 9990 ms
        {300000, 3000, 2448.0f}, // 9990 + 2250
        {3000, 0, 18.0f},       // 2700 / 30
        {600, 0, 2.0f},         // the shortest budget
        {3000, 30000, 180.0f},  // at most a third of 2700
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(clockTimeLimit(c.left, c.increment), c.limit) << c.left;
}
