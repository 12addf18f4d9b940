/*
 * Checks how the dialogs' text fields are read and written. The time dialog turns seconds into a
 * search limit at 200 per second, or into a perft request with a depth, and formatTimeText writes
 * a limit back as text that reads again as the same value. The hash-size and resign fields are fed
 * one table of inputs and judged separately. Each reader reports failure through an error text
 * that is empty when the input is accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/dialogtext.h"

// "1.5" gives 300 and "0.25" gives 50, so a second is 200; leading blanks are skipped, and a perft
// depth is rounded, 3.6 to 4. A missing, non-numeric, zero or 1000 depth gives ADD_DEPTH, while
// empty, negative, infinite or NaN text gives WRONG_FORMAT.
TEST(TimeDialog, ReadsSecondsOrAPerftDepth) {
    struct Case {
        const char* text;
        std::string error;
        bool perft;
        float timeLimit;
        int depth;
    };
    const Case cases[] = {
        {"1.5", "", false, 300.0f, 0},
        {"    1.00", "", false, 200.0f, 0},
        {"0.25", "", false, 50.0f, 0},
        {"perft 4", "", true, 0, 4},
        {"perft 3.6", "", true, 0, 4},
        {"perft", ADD_DEPTH, false, 0, 0},
        {"perft ", ADD_DEPTH, false, 0, 0},
        {"perft x", ADD_DEPTH, false, 0, 0},
        {"perft 0", ADD_DEPTH, false, 0, 0},
        {"perft 1000", ADD_DEPTH, false, 0, 0},
        {"abc", WRONG_FORMAT, false, 0, 0},
        {"", WRONG_FORMAT, false, 0, 0},
        {"-2", WRONG_FORMAT, false, 0, 0},
        {"inf", WRONG_FORMAT, false, 0, 0},
        {"nan", WRONG_FORMAT, false, 0, 0},
    };
    for (const Case& c : cases) {
        TimeDialogValue v = readTimeText(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(v.error), c.error);
        // On an error only the message is compared; the case's other fields are not checked.
        if (!c.error.empty()) continue;
        EXPECT_EQ(v.perft, c.perft);
        // A perft answer carries a depth and no time, so only one of the two values is compared.
        if (c.perft) EXPECT_EQ(v.perftDepth, c.depth);
        else EXPECT_FLOAT_EQ(v.timeLimit, c.timeLimit);
    }
}

TEST(TimeDialog, ShowsTheLimitAsSecondsInEightCharacters) {
    char text[32];
    // 300 is 1.5 seconds, written with two decimals and right-aligned in eight characters.
    formatTimeText(300.0f, text, sizeof text);
    EXPECT_STREQ(text, "    1.50");
    formatTimeText(200.0f, text, sizeof text);
    EXPECT_STREQ(text, "    1.00");
    // What the dialog shows reads back as the same limit.
    EXPECT_FLOAT_EQ(readTimeText("    1.50").timeLimit, 300.0f);
}

TEST(NumberDialogs, CheckHashSizeAndResignValue) {
    struct Case {
        const char* text;
        bool hashAccepted;
        int megabytes;
        bool resignAccepted;
        int centipawns;
    };
    // The hash size rejects 0 and 65536 where the resign value takes them; both reject negatives,
    // non-numbers and 99999999999, which is beyond the range of an int.
    const Case cases[] = {
        {"64", true, 64, true, 64},
        {"0", false, 0, true, 0},
        {"-5", false, 0, false, 0},
        {"65536", false, 0, true, 65536},
        {"99999999999", false, 0, false, 0},
        {"x", false, 0, false, 0},
        {"", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both start at -1, so an accepted text that was never written shows as a mismatch.
        int megabytes = -1, centipawns = -1;
        const char* hashError = readHashSizeText(c.text, megabytes);
        // An accepted text gets an empty error, tested by its first character.
        EXPECT_EQ(*hashError == '\0', c.hashAccepted);
        if (c.hashAccepted) EXPECT_EQ(megabytes, c.megabytes);
        else EXPECT_STREQ(hashError, WRONG_FORMAT);
        const char* resignError = readResignText(c.text, centipawns);
        EXPECT_EQ(*resignError == '\0', c.resignAccepted);
        if (c.resignAccepted) EXPECT_EQ(centipawns, c.centipawns);
        else EXPECT_STREQ(resignError, WRONG_FORMAT);
    }
    int number = 0;
    // Unlike both readers, readDialogNumber takes a negative number; a false return marks text
    // that is no number.
    EXPECT_TRUE(readDialogNumber("-3", number));
    EXPECT_EQ(number, -3);
    EXPECT_FALSE(readDialogNumber("three", number));
}
