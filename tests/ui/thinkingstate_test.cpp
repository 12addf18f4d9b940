#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "ui/thinkingstate.h"

// The worker reports while the window thread reads: every line arrives once
// and in order, and the score line never pairs a score with another
// report's variation. Run under a thread sanitizer this also finds unlocked
// access.
constexpr int REPORTS = 2000;
static std::atomic<bool> workerDone{false};

static void reportThinking(void*) {
    for (int i = 1; i <= REPORTS; i++) {
        ThinkingShown report = {};
        report.score = i;
        snprintf(report.variation, sizeof report.variation, "v%d", i);
        recordThinking(report, std::to_string(i));
    }
    workerDone.store(true);
}

TEST(ThinkingState, LinesAndScoreCrossTheThreadsWhole) {
    takeThinkingLines();
    setThinkingShown(0, "v0");
    workerDone.store(false);
    ASSERT_TRUE(startWorker(reportThinking, nullptr));
    int expected = 1;
    bool done = false;
    while (!done) {
        done = workerDone.load();
        ThinkingShown shown = thinkingShown();
        char paired[32];
        snprintf(paired, sizeof paired, "v%d", shown.score);
        EXPECT_STREQ(shown.variation, paired);
        for (const std::string& line : takeThinkingLines()) EXPECT_EQ(line, std::to_string(expected++));
    }
    joinWorker();
    for (const std::string& line : takeThinkingLines()) EXPECT_EQ(line, std::to_string(expected++));
    EXPECT_EQ(expected, REPORTS + 1);
    EXPECT_EQ(thinkingShown().score, REPORTS);
}
