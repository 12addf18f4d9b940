// The window's two threads: the worker searches the game position while the
// window thread does what its commands and paints do (reads the flags and
// what the thinking report left, stops the search, ends an analysis). Run
// under the thread sanitizer as well, where any unguarded sharing fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/parallel.h"
#include "support/search_support.h"
#include "support/test_position.h"
#include "ui/searchworker.h"
#include "ui/thinkingreport.h"
#include "ui/thinkingstate.h"
#include "ui/windowstate.h"

namespace {

const char* const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
// Long enough that only a stop ends the search.
constexpr float UNLIMITED_BUDGET = 1e8f;
constexpr float SHORT_BUDGET = 20.0f;  // 0.1 s at the window's time factor
constexpr int WAIT_STEP_MS = 5;
constexpr int WAIT_LIMIT_MS = 20000;

std::atomic<int> movesPosted{0};
std::atomic<int> linesPosted{0};
void countMovePosted(void*) { movesPosted++; }
void countLinePosted() { linesPosted++; }
bool workerDone() { return !thinking.load(); }
bool linesArrived() { return linesPosted.load() >= 2; }

class WindowThreadsTest : public testing::Test {
protected:
    void SetUp() override {
        prepareEngineSearch(4);
        testing::internal::CaptureStdout();
        windowMode = true;
        timeFactor = 0.5f;
        booksInPlay = false;
        analyzeMode = false;
        engine.game.result = GAME_ON;
        movesPosted = linesPosted = 0;
        setUpTestPosition(engine.game.position, middlegame);
        displayPosition = new Position(engine.game.position);
        clearThinkingShown();
        takeThinkingLines();
        installThinkingReport(countLinePosted);
    }
    void TearDown() override {
        // A search that a failed test left running is stopped hard.
        if (thinking.load()) engine.limits.stop = true;
        waitForWorker();
        joinWorker();
        reporter = {};
        delete displayPosition;
        displayPosition = nullptr;
        restoreSearchDefaults();
        windowMode = false;
        timeFactor = 0.4f;
        booksInPlay = true;
        analyzeMode = false;
        testing::internal::GetCapturedStdout();
    }
    // What a paint does while the worker may search: the display copy is
    // refreshed only when the game position is the window's, and the score
    // line reads the thinking state.
    void paintOnce() {
        if (!thinking.load()) *displayPosition = engine.game.position;
        ThinkingShown shown = thinkingShown();
        lastVariation = shown.variation;
        std::vector<std::string> lines = takeThinkingLines();
        shownLines.insert(shownLines.end(), lines.begin(), lines.end());
    }
    bool paintUntil(bool (*done)()) {
        for (int waited = 0; waited < WAIT_LIMIT_MS; waited += WAIT_STEP_MS) {
            paintOnce();
            if (done()) return true;
            sleepMilliseconds(WAIT_STEP_MS);
        }
        return false;
    }
    // A search that only a stop ends, started once its first lines are in.
    bool startLongSearch(bool analysing) {
        analyzeMode = analysing;
        engine.limits.timeLimit = UNLIMITED_BUDGET;
        return startSearchWorker(countMovePosted, nullptr) && paintUntil(linesArrived);
    }
    // The computer's move at a short budget, painted until the worker ends.
    void playOneComputerMove() {
        engine.limits.timeLimit = SHORT_BUDGET;
        ASSERT_TRUE(startSearchWorker(countMovePosted, nullptr));
        EXPECT_TRUE(paintUntil(workerDone));
        waitForWorker();
        joinWorker();
    }
    void waitForWorker() {
        for (int waited = 0; thinking.load() && waited < WAIT_LIMIT_MS; waited += WAIT_STEP_MS)
            sleepMilliseconds(WAIT_STEP_MS);
    }
    std::vector<std::string> shownLines;
    std::string lastVariation;
};

// A hint searches a copy: the game keeps its position and record while the
// window thread paints, and the move is left for the window.
TEST_F(WindowThreadsTest, HintSearchesACopyAndLeavesTheGameAsItWas) {
    const uint64_t key = engine.game.position.hashKey;
    engine.limits.timeLimit = SHORT_BUDGET;
    ASSERT_TRUE(startHintWorker(countMovePosted, nullptr));
    EXPECT_TRUE(paintUntil(workerDone));
    waitForWorker();
    joinWorker();
    EXPECT_EQ(movesPosted.load(), 1);
    EXPECT_EQ(engine.game.position.plyCount, 0);
    EXPECT_EQ(engine.game.position.hashKey, key);
    EXPECT_EQ(displayPosition->hashKey, key);
    EXPECT_NE(engine.search->rootBestMove, NULL_MOVE);
}

TEST_F(WindowThreadsTest, ComputerMovePlaysOneMoveAndHandsTheGameBack) {
    ASSERT_NO_FATAL_FAILURE(playOneComputerMove());
    EXPECT_EQ(movesPosted.load(), 1);
    EXPECT_FALSE(gameOver(engine.game));
    EXPECT_EQ(engine.game.position.plyCount, 1);
    paintOnce();
    EXPECT_EQ(displayPosition->plyCount, 1);
    ASSERT_FALSE(shownLines.empty());
    // A line at the foot of the board: "[depth] score  variation", blank-filled.
    EXPECT_EQ(shownLines.back()[0], '[');
    EXPECT_EQ(shownLines.back().size(), 149u);
}

// "threads 2" in brixa.ini: the worker's search runs a helper beside it and
// still plays one move and shows its lines.
TEST_F(WindowThreadsTest, TwoThreadsPlayOneMove) {
    searchThreads = 2;
    ASSERT_NO_FATAL_FAILURE(playOneComputerMove());
    EXPECT_EQ(movesPosted.load(), 1);
    EXPECT_EQ(engine.game.position.plyCount, 1);
    paintOnce();
    EXPECT_FALSE(shownLines.empty());
}

TEST_F(WindowThreadsTest, StopCommandEndsALongSearchWithAMove) {
    ASSERT_TRUE(startLongSearch(false));
    forceSearchStop();
    EXPECT_TRUE(paintUntil(workerDone));
    joinWorker();
    EXPECT_EQ(engine.game.position.plyCount, 1);
    // The stop came through the signal: the budget is as it was.
    EXPECT_EQ(engine.limits.timeLimit, UNLIMITED_BUDGET);
}

TEST_F(WindowThreadsTest, AnalysisClosedDuringTheSearchPlaysItsMove) {
    Position before = engine.game.position;
    ASSERT_TRUE(startLongSearch(true));
    // The analysis window's "Close": analysis off, then the stop.
    analyzeMode = false;
    forceSearchStop();
    EXPECT_TRUE(paintUntil(workerDone));
    joinWorker();
    EXPECT_EQ(movesPosted.load(), 1);
    ASSERT_FALSE(shownLines.empty());
    // Analysis lines carry the time and the node count before the line.
    const std::string& first = shownLines.front();
    EXPECT_EQ(std::count(first.begin(), first.end(), '\t'), 2) << first;
    EXPECT_NE(first.find("\t["), std::string::npos) << first;
    EXPECT_FALSE(lastVariation.empty());
    // Analysis was off when the search stopped: its best move is played.
    EXPECT_EQ(engine.game.position.plyCount, before.plyCount + 1);
}

TEST_F(WindowThreadsTest, AnalysisStoppedWhileOnPlaysNoMove) {
    Position before = engine.game.position;
    ASSERT_TRUE(startLongSearch(true));
    // "Stop thinking" keeps analyze mode on.
    forceSearchStop();
    EXPECT_TRUE(paintUntil(workerDone));
    joinWorker();
    EXPECT_EQ(engine.game.position.plyCount, before.plyCount);
    EXPECT_EQ(engine.game.position.hashKey, before.hashKey);
    EXPECT_EQ(memcmp(engine.game.position.board, before.board, sizeof before.board), 0);
}

TEST_F(WindowThreadsTest, AWorkerStartsOnlyAfterTheLastOneEnded) {
    engine.limits.timeLimit = SHORT_BUDGET;
    ASSERT_TRUE(startSearchWorker(countMovePosted, nullptr));
    // The second start waits for the first worker and then plays the reply.
    ASSERT_TRUE(startSearchWorker(countMovePosted, nullptr));
    EXPECT_TRUE(paintUntil(workerDone));
    joinWorker();
    EXPECT_EQ(movesPosted.load(), 2);
    EXPECT_EQ(engine.game.position.plyCount, 2);
}

}  // namespace
