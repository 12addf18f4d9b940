// Everything the engine has to say goes through the reporter: with a
// recording one installed each kind of report arrives there, and with none
// installed nothing reaches standard output.
#include <gtest/gtest.h>

#include <memory>

#include <ostream>
#include <string>

#include "egtb/tablebase.h"
#include "engine/game.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "engine/report.h"
#include "notation/sanreader.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/notation_support.h"
#include "support/report_support.h"
#include "support/search_support.h"
#include "support/tablebase_support.h"
#include "support/test_position.h"

namespace {

// The depth limit for every search here; checkSearch requires the last thinking line to reach
// exactly this depth.
constexpr int SEARCH_PLIES = 3;

// maxPlies caps the iterations and stop is cleared so an earlier stop request cannot end the
// search at once. computerMove then searches and plays for the side to move in the given position.
void searchThreePlies(const char* fen) {
    auto p = std::make_unique<Position>();
    setUpTestPosition(*p, fen);
    engine.limits.maxPlies = SEARCH_PLIES;
    engine.limits.stop = false;
    computerMove(engine, *p);
}

void middlegameSearch() { searchThreePlies("r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9"); }
// A lone bishop against a bare king, which the engine must end as a dead draw without searching.
void deadDraw() { searchThreePlies("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1"); }
// White has only a king against queen and rook, with the fullmove number at 40; checkResignation
// expects White to resign here.
void hopelessSearch() { searchThreePlies("kr6/q7/8/8/8/8/8/4K3 w - - 0 40"); }
// Copies two table files into a scratch directory, then loads and releases them, so that the
// load's "tables found" remark is produced.
void tablebaseRegistration() {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw", "kqk.nbb"});
    tablebaseInit(".");
    tablebaseRelease();
}
// "Xe4" cannot be read as a move, and an empty move list is passed, so the reader's error report
// is what gets recorded.
void unreadableMove() {
    auto p = std::make_unique<Position>();
    setUpTestPosition(*p, startPositionText);
    const MoveList none{};
    sanToMove(*p, WHITE, "Xe4", none);
}
void hashTableAllocation() { hashAllocate(); }
void formattedRemark() { reportMessage("%d piece %s\n", 3, "remark"); }

// One report source: produce triggers the report, and check inspects what the RecordingReporter
// collected from it.
struct ReportCase {
    const char* name;
    void (*produce)();
    void (*check)(const RecordingReporter& r);
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Across the thinking lines, depth and node counts must never fall, and no line may be
// parenthesised or empty. The last line must carry the root best move and the final score, with
// one "1 white" move-number report and no resignation or game end.
void checkSearch(const RecordingReporter& r) {
    ASSERT_FALSE(r.thinking.empty());
    int depth = 0;
    long long nodes = 0;
    for (const RecordedThinking& t : r.thinking) {
        EXPECT_GE(t.depth, depth);
        EXPECT_GE(t.nodes, nodes);
        EXPECT_FALSE(t.parenthesised);
        EXPECT_FALSE(t.moves.empty());
        depth = t.depth;
        nodes = t.nodes;
    }
    EXPECT_EQ(depth, SEARCH_PLIES);
    EXPECT_EQ(r.thinking.back().moves[0], engine.search->rootBestMove);
    EXPECT_EQ(r.thinking.back().score, engine.search->lastScore);
    EXPECT_EQ(r.moveNumbers, std::vector<std::string>{"1 white"});
    EXPECT_TRUE(r.resignations.empty());
    EXPECT_TRUE(r.gameEnds.empty());
}
// The draw is declared before any search, so neither thinking nor a move number may appear, and
// the game result becomes MATERIAL_DRAW.
void checkDeadDraw(const RecordingReporter& r) {
    EXPECT_EQ(r.gameEnds, std::vector<GameEnd>{GameEnd::DEAD_DRAW});
    EXPECT_TRUE(r.thinking.empty());
    EXPECT_TRUE(r.moveNumbers.empty());
    EXPECT_EQ(engine.game.result, MATERIAL_DRAW);
}
void checkResignation(const RecordingReporter& r) {
    EXPECT_EQ(r.resignations, std::vector<int>{WHITE});
    EXPECT_EQ(r.moveNumbers, std::vector<std::string>{"1 white"});
    EXPECT_TRUE(gameOver(engine.game));
    // Only the window counts a resignation as a mate.
    EXPECT_NE(engine.game.result, WHITE_MATED);
}
void checkTablebases(const RecordingReporter& r) {
    EXPECT_NE(r.messages.find("3 piece endgame tablebases found\n"), std::string::npos) << r.messages;
}
// The error goes to the error list with its text and nothing is written to the message channel.
void checkError(const RecordingReporter& r) {
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0], "Input: first character");
    EXPECT_EQ(r.messages, "");
}
void checkHashRemark(const RecordingReporter& r) { EXPECT_EQ(r.messages, "Hashtable of 4 MB used\n"); }
void checkFormatted(const RecordingReporter& r) { EXPECT_EQ(r.messages, "3 piece remark\n"); }

const ReportCase reportCases[] = {
    {"ThinkingOfAThreePlySearch", middlegameSearch, checkSearch},
    {"DeadDraw", deadDraw, checkDeadDraw},
    {"Resignation", hopelessSearch, checkResignation},
    {"TablebaseRemark", tablebaseRegistration, checkTablebases},
    {"ReaderError", unreadableMove, checkError},
    {"HashTableRemark", hashTableAllocation, checkHashRemark},
    {"FormattedRemark", formattedRemark, checkFormatted},
};

// SetUp saves the global reporter and empties it, so only the test's recorder or nothing receives
// reports. It turns off random mode, window and UCI modes and books, so the search itself picks
// each move. TearDown puts the saved globals and search limits back and clears the game result.
class Reports : public testing::TestWithParam<ReportCase> {
protected:
    void SetUp() override {
        generatedTables();
        prepareEngineSearch(4);
        saved = reporter;
        reporter = {};
        savedRandom = randomMode;
        randomMode = false;
        windowMode = uciMode = false;
        booksInPlay = false;
        engine.game.result = GAME_ON;
    }
    void TearDown() override {
        reporter = saved;
        randomMode = savedRandom;
        booksInPlay = true;
        engine.limits.maxPlies = MAX_ITERATION_PLIES;
        engine.game.result = GAME_ON;
        restoreSearchDefaults();
    }
    Reporter saved;
    bool savedRandom = true;
};

// recorded is created before produce runs, and check reads only what it collected during that
// call.
TEST_P(Reports, ArriveThroughTheReporter) {
    RecordingReporter recorded;
    GetParam().produce();
    GetParam().check(recorded);
}

// The reporter was emptied in SetUp, so any text on standard output would be a report that
// bypassed it.
TEST_P(Reports, PrintNothingWithoutAReporter) {
    testing::internal::CaptureStdout();
    GetParam().produce();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Sources, Reports, testing::ValuesIn(reportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

}  // namespace
