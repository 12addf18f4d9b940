// The deepening loop and the root's book step: when the loop ends, which
// variation and score survive a stopped iteration, and the books.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/bookmaker.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "search/depthsearch.h"
#include "search/driver.h"
#include "search/ordertables.h"
#include "search/root.h"
#include "search/search.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

const char* const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";

// The poll's input hook stops the search at the first look in the given
// iteration, or only once the root has recorded its first move.
int stopIteration = 0;
bool stopOnlyAfterFirstRootMove = false;
const SearchContext* stoppingSearch = nullptr;
bool stopAtIteration() {
    if (stoppingSearch->iterationDepth < stopIteration) return false;
    return !stopOnlyAfterFirstRootMove || stoppingSearch->pvLength[0] > 0;
}

class RootTest : public testing::Test {
protected:
    void SetUp() override {
        prepareSearch(search, 4);
        epdBestMoves.count = 0;
    }
    void TearDown() override {
        restoreSearchDefaults();
        releaseExternalBook();
        bookFileName = "wbbbook.bin";
    }
    DepthSearchResult fresh(int plies) {
        hashClear();
        clearOrderingTables(ctx);
        return searchToDepth(ctx, p, plies);
    }
    // A deep search that the input hook stops in its third iteration (depth
    // 24 in eighths of a ply), before or after the root's first move.
    DepthSearchResult cutInThirdIteration(bool afterFirstRootMove) {
        stopIteration = 24;
        stopOnlyAfterFirstRootMove = afterFirstRootMove;
        stoppingSearch = &ctx;
        limits.clockCheckInterval = 0;
        limits.inputStopsSearch = stopAtIteration;
        DepthSearchResult cut = fresh(10);
        EXPECT_TRUE(cut.stopped);
        return cut;
    }
    Position p;
    TestSearch search;
    SearchLimits& limits = search.limits;
    SearchContext& ctx = *search.ctx;
};

// A game move with one legal move is answered after the first iteration; a
// depth limit, an analysis or a root restricted to one move search that
// move to the limit (here a depth, or a node count that stops it).
TEST_F(RootTest, OneMoveEndsAfterTheFirstIterationOnlyInPlay) {
    struct Case {
        const char* what;
        const char* fen;
        const char* restrictedTo;  // the one move left to the root, or none
        int plies;
        bool analysis;
        bool searchOnlyMove;
        int depth;  // 0: deeper than the first iteration, stopped by nodes
    };
    const Case cases[] = {
        {"one legal move", "k7/8/1K6/8/8/8/8/1R6 b - - 0 1", nullptr, MAX_ITERATION_PLIES, false, false, 1},
        {"one legal move, depth 4", "k7/8/1K6/8/8/8/8/1R6 b - - 0 1", nullptr, 4, false, false, 4},
        {"one legal move analysed", "7k/8/8/8/8/p7/P7/K7 w - - 0 1", nullptr, MAX_ITERATION_PLIES, true, false, 0},
        {"one legal move, go infinite", "7k/8/8/8/8/p7/P7/K7 w - - 0 1", nullptr, MAX_ITERATION_PLIES, false, true, 0},
        {"one move allowed", "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9", "d4b5",
         MAX_ITERATION_PLIES, false, false, 0},
    };
    constexpr long long NODES = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUpTestPosition(p, c.fen);
        limits.searchMoveCount = 0;
        if (c.restrictedTo) {
            limits.searchMoves[0] = testMove(p, c.restrictedTo);
            limits.searchMoveCount = 1;
        }
        limits.nodeLimit = c.depth == 0 ? NODES : 0;
        limits.searchOnlyMove = c.searchOnlyMove;
        analyzeMode = c.analysis;
        DepthSearchResult r = fresh(c.plies);
        analyzeMode = false;
        limits.searchOnlyMove = false;
        limits.searchMoveCount = 0;
        limits.nodeLimit = 0;
        EXPECT_EQ(ctx.rootMoveCount, 1);
        if (c.depth > 0) EXPECT_EQ(r.depth, c.depth);
        else EXPECT_GT(r.depth, 3);
        ASSERT_GE(r.pvLength, 1);
    }
    // The white king shields b8 from the rook.
    setUpTestPosition(p, "k7/8/1K6/8/8/8/8/1R6 b - - 0 1");
    EXPECT_EQ(fresh(MAX_ITERATION_PLIES).pv[0], testMove(p, "a8b8"));
}

TEST_F(RootTest, MatedRootEndsAtOnceWithTheMateScore) {
    setUpTestPosition(p, "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
    DepthSearchResult r = fresh(20);
    EXPECT_TRUE(ctx.noMoveAtRoot);
    EXPECT_EQ(r.depth, 1);
    EXPECT_EQ(r.score, -32767);
    EXPECT_EQ(r.pvLength, 0);
}

TEST_F(RootTest, MateFoundEndsTheLoop) {
    // Mate in one: the loop goes on only while the score is not the mate of
    // the root itself, so it runs to the depth asked.
    setUpTestPosition(p, "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    DepthSearchResult r = fresh(4);
    EXPECT_EQ(r.score, 32766);
    EXPECT_EQ(r.pv[0], testMove(p, "d1d8"));
}

TEST_F(RootTest, IterationCutBeforeItsFirstMoveKeepsThePreviousOne) {
    setUpTestPosition(p, middlegame);
    DepthSearchResult two = fresh(2);
    DepthSearchResult cut = cutInThirdIteration(false);
    EXPECT_EQ(cut.depth, 3);
    EXPECT_EQ(cut.score, two.score);
    ASSERT_EQ(cut.pvLength, two.pvLength);
    EXPECT_EQ(memcmp(cut.pv, two.pv, sizeof(Move) * two.pvLength), 0);
}

TEST_F(RootTest, IterationCutAfterItsFirstMoveKeepsThatMove) {
    setUpTestPosition(p, middlegame);
    DepthSearchResult two = fresh(2);
    DepthSearchResult cut = cutInThirdIteration(true);
    EXPECT_EQ(cut.depth, 3);
    // The score stays that of the last whole iteration; the move is the
    // partial iteration's, whose line reaches three plies.
    EXPECT_EQ(cut.score, two.score);
    EXPECT_GE(cut.pvLength, 3);
    EXPECT_EQ(cut.pv[0], ctx.pv[0][0]);
}

TEST_F(RootTest, TinyBudgetPlaysTheTableMoveWhenLegal) {
    setUpTestPosition(p, middlegame);
    Move remembered = testMove(p, "e3h6");
    hashStore(hashTable.entries[hashSlot(p)], p, 8, HASH_LOWER_BOUND, 10, remembered, 0);
    limits.timeLimit = -1.0f;
    limits.clockCheckInterval = 0;
    DepthSearchResult r = searchToDepth(ctx, p, 10);
    EXPECT_TRUE(r.stopped);
    ASSERT_EQ(r.pvLength, 1);
    EXPECT_EQ(r.pv[0], remembered);
}

TEST_F(RootTest, InternalBookAnswersInTheSecondIteration) {
    setUpTestPosition(p, startPositionText);
    updateOutOfOpening(ctx, p);
    ASSERT_FALSE(ctx.outOfOpening);
    loadInternalBook();
    const HashEntry e = hashProbe(p);
    ASSERT_TRUE(hashEntryHolds(e, p.hashKey));
    ctx.iterationDepth = 0;
    iterate(ctx, p, 20, true);
    EXPECT_EQ(ctx.iterationDepth, 16);
    EXPECT_TRUE(ctx.bookMoveAtRoot);
    EXPECT_FALSE(ctx.externalBookMove);
    EXPECT_EQ(ctx.iterationScore, BOOK_MOVE_SCORE);
    EXPECT_EQ(ctx.pv[0][0], hashEntryMove(e));
    // Without the books the same position is searched.
    ctx.iterationDepth = 0;
    iterate(ctx, p, 2, false);
    EXPECT_FALSE(ctx.bookMoveAtRoot);
    EXPECT_EQ(ctx.iterationDepth, 16);
}

TEST_F(RootTest, ExternalBookAnswersInTheFirstIteration) {
    std::string file = testing::TempDir() + "brixa_root_book.bin";
    BookMaker maker;
    startBookMaker(maker, 2);
    setUpTestPosition(p, startPositionText);
    addBookGame(maker, {testMove(p, "c2c4")});
    ASSERT_GT(writeBookFile(maker, 1, file.c_str()), 0);
    bookFileName = file;
    releaseExternalBook();
    updateOutOfOpening(ctx, p);
    ctx.bookMisses = 0;
    ctx.iterationDepth = 0;
    iterate(ctx, p, 20, true);
    EXPECT_TRUE(ctx.externalBookMove);
    EXPECT_EQ(ctx.iterationDepth, 8);
    EXPECT_EQ(ctx.iterationScore, BOOK_MOVE_SCORE);
    EXPECT_EQ(ctx.pv[0][0], testMove(p, "c2c4"));
    std::remove(file.c_str());
}

TEST_F(RootTest, EightMissesStopTheExternalBook) {
    setUpTestPosition(p, startPositionText);
    playTestMoves(p, "e2e4 e7e5 g1f3 b8c6 f1b5");
    bookFileName = testing::TempDir() + "brixa_no_such_book.bin";
    updateOutOfOpening(ctx, p);
    ASSERT_FALSE(ctx.outOfOpening);
    ctx.bookMisses = 0;
    for (int searches = 1; searches <= BOOK_MISS_LIMIT + 2; searches++) {
        ctx.iterationDepth = 0;
        iterate(ctx, p, 1, true);
        EXPECT_EQ(ctx.bookMisses, searches < BOOK_MISS_LIMIT ? searches : BOOK_MISS_LIMIT) << searches;
    }
}

TEST(Resignation, BothScoreAndMaterialAtTheThreshold) {
    struct Case {
        int score, balance;
        bool resigns;
    } cases[] = {{-1000, -1000, true}, {-999, -1000, false}, {-1000, -999, false}, {-5000, -3000, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(resignationDue(c.score, c.balance), c.resigns) << c.score << " " << c.balance;
    }
}

}  // namespace
