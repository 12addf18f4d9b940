// Several threads on one search: the helpers search beside the main thread,
// sharing only the table. Whatever they find, the move and the line played
// are legal; a stop ends all threads at once; and one thread is the
// single-threaded search. Run under the thread sanitizer as well.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "platform/platform.h"
#include "search/depthsearch.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/parallel.h"
#include "search/transposition.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

// A tenth of a second at the engine's time factor.
constexpr float SHORT_BUDGET = 20.0f;
constexpr float UNLIMITED_BUDGET = 1e8f;
// How long a stopped search may take to hand back its move.
constexpr auto STOP_LATENCY = std::chrono::milliseconds(50);
constexpr int RANDOM_POSITIONS = 6;
constexpr int MAX_RANDOM_PLIES = 40;

testing::AssertionResult legalLine(const Position& start, const Move* line, int length) {
    auto q = std::make_unique<Position>(start);
    for (int i = 0; i < length; i++) {
        MoveList legal;
        generateMoves(*q, legal, false);
        if (findMove(legal, 0, line[i]) == legal.count)
            return testing::AssertionFailure() << "move " << i + 1 << " of " << length << " is not legal";
        makeMove(*q, line[i]);
    }
    return testing::AssertionSuccess();
}

// A position some random legal moves into a game from one of the test
// positions, with a legal move left and enough material to play on.
void randomPosition(Position& p, uint32_t& seed) {
    for (;;) {
        seed = seed * 1664525u + 1013904223u;
        setUpTestPosition(p, testPositionTexts[(seed >> 8) % testPositionCount]);
        const int plies = (int)((seed >> 16) % MAX_RANDOM_PLIES);
        bool playable = true;
        for (int i = 0; i < plies && playable; i++) {
            MoveList legal;
            generateMoves(p, legal, false);
            seed = seed * 1664525u + 1013904223u;
            playable = legal.count > 0 && playGameMove(p, legal.entries[(seed >> 8) % legal.count].move, CALLER_CONSOLE);
        }
        MoveList legal;
        generateMoves(p, legal, false);
        if (playable && legal.count > 1 && !insufficientMaterial(p)) return;
    }
}

class SearchThreadsTest : public testing::Test {
protected:
    void SetUp() override {
        prepareEngineSearch(4);
        testing::internal::CaptureStdout();
        booksInPlay = false;
        analyzeMode = false;
        newGame(engine, true);
    }
    void TearDown() override {
        restoreSearchDefaults();
        booksInPlay = true;
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(SearchThreadsTest, SeveralThreadsPlayLegalMovesWithLegalLines) {
    for (int threads : {2, 4}) {
        searchThreads = threads;
        uint32_t seed = (uint32_t)threads;
        for (int i = 0; i < RANDOM_POSITIONS; i++) {
            SCOPED_TRACE(testing::Message() << threads << " threads, position " << i);
            auto p = std::make_unique<Position>();
            randomPosition(*p, seed);
            continueFrom(engine, *p);
            engine.limits.stop = false;
            engine.limits.timeLimit = SHORT_BUDGET;
            think(engine);
            const SearchContext& ctx = *engine.search;
            ASSERT_GT(ctx.pvLength[0], 0);
            EXPECT_EQ(ctx.rootBestMove, ctx.pv[0][0]);
            EXPECT_TRUE(legalLine(*p, ctx.pv[0], ctx.pvLength[0]));
            // The helpers' nodes are counted with the main thread's.
            EXPECT_GT(searchNodes(ctx), ctx.nodeCount);
            // think searched a copy: the game is as it was.
            EXPECT_TRUE(samePosition(engine.game.position, *p));
        }
    }
}

TEST_F(SearchThreadsTest, AStopEndsEveryThreadAtOnce) {
    for (int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        searchThreads = threads;
        engine.limits.stop = false;
        engine.limits.timeLimit = UNLIMITED_BUDGET;
        std::atomic<bool> done{false};
        std::thread searching([&] {
            go(engine);
            done = true;
        });
        sleepMilliseconds(300);
        ASSERT_FALSE(done.load());
        const auto stopped = std::chrono::steady_clock::now();
        stop(engine);
        searching.join();
        EXPECT_LE(std::chrono::steady_clock::now() - stopped, STOP_LATENCY);
        // The stopped search played its move.
        EXPECT_EQ(engine.game.position.plyCount, 1);
        newGame(engine, true);
    }
}

// The thread count changes between searches; the helpers kept from a
// larger count do not search when fewer are asked for.
TEST_F(SearchThreadsTest, TheThreadCountChangesBetweenSearches) {
    for (int threads : {3, 1, 2, 64, 1}) {
        SCOPED_TRACE(threads);
        searchThreads = threads;
        engine.limits.stop = false;
        engine.limits.timeLimit = SHORT_BUDGET / 4;
        think(engine);
        EXPECT_NE(engine.search->rootBestMove, NULL_MOVE);
        if (threads == 1) {
            EXPECT_EQ(searchNodes(*engine.search), engine.search->nodeCount);
        }
    }
}

// The book answers the start position with any number of threads, no node
// searched by any thread; depth and node limits hold for every thread.
TEST_F(SearchThreadsTest, BookAndLimitsHoldForEveryThread) {
    searchThreads = 4;
    booksInPlay = true;
    loadInternalBook();
    engine.limits.stop = false;
    engine.limits.timeLimit = UNLIMITED_BUDGET;
    think(engine);
    EXPECT_TRUE(engine.search->bookMoveAtRoot);
    EXPECT_EQ(engine.search->helperNodes.load(), 0);
    EXPECT_EQ(engine.search->pvLength[0], 1);
    MoveList legal;
    generateMoves(engine.game.position, legal, false);
    EXPECT_LT(findMove(legal, 0, engine.search->rootBestMove), legal.count);
    booksInPlay = false;

    auto p = std::make_unique<Position>();
    setUpTestPosition(*p, testPositionTexts[1]);
    continueFrom(engine, *p);
    for (int plies : {1, 2, 3}) {
        SCOPED_TRACE(plies);
        engine.limits.stop = false;
        engine.limits.maxPlies = plies;
        think(engine);
        EXPECT_EQ(engine.search->iterationDepth, plies * 8);
        EXPECT_TRUE(legalLine(*p, engine.search->pv[0], engine.search->pvLength[0]));
    }
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
    // A node limit ends the search of all threads by itself.
    engine.limits.nodeLimit = 20000;
    engine.limits.stop = false;
    think(engine);
    EXPECT_TRUE(legalLine(*p, engine.search->pv[0], engine.search->pvLength[0]));
    engine.limits.nodeLimit = 0;
}

// One thread is the search without helpers, node for node; a fixed-depth
// search with helpers finds a legal line at that depth.
TEST(SearchThreads, OneThreadIsTheSearchWithoutHelpers) {
    auto p = std::make_unique<Position>();
    setUpTestPosition(*p, testPositionTexts[1]);
    TestSearch alone, withTeam;
    prepareSearch(alone, 4);
    const DepthSearchResult a = searchToDepth(*alone.ctx, *p, 5);
    prepareSearch(withTeam, 4);
    SearchTeam team;
    const DepthSearchResult b = searchToDepth(*withTeam.ctx, *p, 5, team, 1);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.score, b.score);
    ASSERT_EQ(a.pvLength, b.pvLength);
    EXPECT_EQ(memcmp(a.pv, b.pv, sizeof(Move) * a.pvLength), 0);
    EXPECT_TRUE(team.helpers.empty());

    prepareSearch(withTeam, 4);
    const DepthSearchResult c = searchToDepth(*withTeam.ctx, *p, 5, team, 3);
    EXPECT_FALSE(c.stopped);
    EXPECT_EQ(c.depth, 5);
    EXPECT_TRUE(legalLine(*p, c.pv, c.pvLength));
    EXPECT_EQ(team.helpers.size(), 2u);
    restoreSearchDefaults();
}

}  // namespace
