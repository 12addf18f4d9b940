// The search with Brixa's own tablebases: both sides searched with the
// tables play the fastest mate in KQK and KRK, and a KPK draw stays a draw.
// The tables come from the tablebase_generate test (BRIXA_TB_DIR).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "egtb/tablebase.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "engine/mode.h"
#include "search/depthsearch.h"
#include "search/ordertables.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/test_position.h"

namespace {

constexpr int SEARCH_PLIES = 3;

class TablebasePlay : public testing::Test {
protected:
    static void SetUpTestSuite() {
        randomMode = false;
        hashSizeEntries = 16 * HASH_ENTRIES_PER_MB;
        hashAllocate();
        const char* dir = getenv("BRIXA_TB_DIR");
        ASSERT_NE(dir, nullptr) << "BRIXA_TB_DIR names the generated tables";
        tablebaseVerbose = false;
        ASSERT_EQ(tablebaseInit(dir), 1);
        limits.timeLimit = 1e9f;
        search = std::make_unique<SearchContext>(limits);
    }
    static void TearDownTestSuite() {
        search.reset();
        tablebaseRelease();
        hashFree();
    }

    // The tables' distance of the side to move: plies to mate (positive when
    // it mates, negative when it is mated), 0 for a draw.
    static int pliesToMate(const Position& p) {
        int score = 0;
        EXPECT_TRUE(tablebaseProbe(p, score));
        if (score > 0) return MATE_VALUE - score;
        if (score < 0) return -(MATE_VALUE + score + 1);
        return 0;
    }
    static bool noLegalMove(Position& p) {
        MoveList legal;
        generateMoves(p, legal, false);
        return legal.count == 0;
    }
    // Both sides move by a short search; returns the plies played until no
    // move is left, or limit.
    static int playOut(Position& p, int limit) {
        int plies = 0;
        while (plies < limit && !noLegalMove(p)) {
            initEvaluation();
            hashClear();
            clearOrderingTables(*search);
            DepthSearchResult r = searchToDepth(*search, p, SEARCH_PLIES);
            if (r.pvLength == 0) break;
            EXPECT_TRUE(playGameMove(p, r.pv[0], CALLER_DRIVER));
            plies++;
        }
        return plies;
    }
    Position p;
    static inline SearchLimits limits;
    static inline std::unique_ptr<SearchContext> search;
};

TEST_F(TablebasePlay, FastestMatesWithQueenAndRook) {
    for (const char* fen : {"8/8/8/4k3/8/8/8/K6Q w - - 0 1", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1",
                            "8/8/2k5/8/8/8/7q/K7 b - - 0 1"}) {
        SCOPED_TRACE(fen);
        setUpTestPosition(p, fen);
        int distance = pliesToMate(p);
        ASSERT_GT(distance, 0);
        EXPECT_EQ(playOut(p, distance + 4), distance);
        EXPECT_TRUE(noLegalMove(p));
        EXPECT_TRUE(p.sideToMove == BLACK ? blackInCheck(p) : whiteInCheck(p));
    }
}

TEST_F(TablebasePlay, KingInFrontOfThePawnHoldsTheDraw) {
    setUpTestPosition(p, "8/8/8/8/4k3/8/4P3/4K3 w - - 0 1");
    ASSERT_EQ(pliesToMate(p), 0);
    playOut(p, 40);
    // The pawn never promotes; while it lives the tables still call it a
    // draw (Black may also win it: king against king needs no table).
    EXPECT_EQ(p.queens[WHITE] | p.rooks[WHITE], 0u);
    if (p.pawns[WHITE] && !noLegalMove(p)) {
        EXPECT_EQ(pliesToMate(p), 0);
    }
}

}  // namespace
