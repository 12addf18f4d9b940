// The main search and the quiescence search: mates and stalemates, mates
// found with their exact scores, repetitions, the depth rules of the null
// move and the extensions, futility, the remembered move, determinism,
// legal principal variations and the stop.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "search/depthsearch.h"
#include "search/driver.h"
#include "search/ordertables.h"
#include "search/quiesce.h"
#include "search/search.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/eval_support.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

class SearchTest : public testing::Test {
protected:
    void SetUp() override { prepareSearch(search, 4); }
    void TearDown() override { restoreSearchDefaults(); }

    // One node below the root at the given ply, not a null-move or
    // internal-deepening search.
    int searchNode(Position& p, int depth, int alpha, int beta, int ply = 1) {
        ctx.ply = ply;
        Move best = 0;
        int score = ::search(ctx, p, depth, alpha, beta, true, best, sideToMoveInCheck(p));
        ctx.ply = 0;
        return score;
    }
    int searchAtRoot(Position& p, int depth) {
        ctx.ply = 0;
        Move best = 0;
        return searchRootNode(ctx, p, depth, ROOT_ALPHA, ROOT_BETA, best, sideToMoveInCheck(p));
    }
    // The depth the table holds for the position after m, or -1000 when it
    // holds nothing for it.
    static int storedDepthAfter(Position& p, const char* move) {
        Move m = testMove(p, move);
        EXPECT_NE(m, NULL_MOVE) << move;
        uint32_t undo = makeMove(p, m);
        const HashEntry e = hashProbe(p);
        int depth = hashEntryHolds(e, p.hashKey) ? hashEntryDepth(e) : -1000;
        unmakeMove(p, m, undo);
        return depth;
    }

    Position p;
    TestSearch search;
    SearchLimits& limits = search.limits;
    SearchContext& ctx = *search.ctx;
};

// Plays the variation out on a copy: every move legal in turn.
testing::AssertionResult legalLine(const Position& start, const Move* line, int length) {
    static Position q;
    q = start;
    for (int i = 0; i < length; i++) {
        MoveList legal;
        generateMoves(q, legal, false);
        if (findMove(legal, 0, line[i]) == legal.count)
            return testing::AssertionFailure() << "move " << i + 1 << " is not legal";
        makeMove(q, line[i]);
    }
    return testing::AssertionSuccess();
}

bool noLegalMove(Position& q) {
    MoveList legal;
    generateMoves(q, legal, false);
    return legal.count == 0;
}

struct NodeEndCase {
    const char* name;
    const char* fen;
    int ply;
    int score;
};
void PrintTo(const NodeEndCase& c, std::ostream* os) { *os << c.name; }

class NodeEnd : public SearchTest, public testing::WithParamInterface<NodeEndCase> {};

TEST_P(NodeEnd, MateScoresByPlyAndStalemateScoresZero) {
    const NodeEndCase& c = GetParam();
    setUpTestPosition(p, c.fen);
    if (c.ply == 0) {
        EXPECT_EQ(searchAtRoot(p, 8), c.score);
        // The game's result is the faces' to judge: the search only says
        // that the root has no move.
        EXPECT_TRUE(ctx.noMoveAtRoot);
    } else {
        // A node without a legal move returns its score whatever the window.
        EXPECT_EQ(searchNode(p, 8, -500, 500, c.ply), c.score);
        EXPECT_EQ(searchNode(p, 8, ROOT_ALPHA, ROOT_BETA, c.ply), c.score);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeEnd,
    testing::Values(NodeEndCase{"MatedAtPlyThree", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 3, -32764},
                    NodeEndCase{"WhiteMatedAtPlyOne", "8/8/8/8/8/6k1/6q1/6K1 w - - 0 1", 1, -32766},
                    NodeEndCase{"MatedAtTheRoot", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 0, -32767},
                    NodeEndCase{"StalemateBelowTheRoot", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 3, 0},
                    NodeEndCase{"StalemateAtTheRoot", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 0, 0}),
    [](const testing::TestParamInfo<NodeEndCase>& info) { return info.param.name; });

struct MateCase {
    const char* fen;
    int plies;   // search depth
    int score;   // 32767 - plies to mate for the mating side
};

// Mate distances confirmed by an independent engine.
const MateCase mateCases[] = {
    {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, 32766},
    {"3r2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 1, 32766},
    {"6rk/6pp/8/6N1/8/8/1Q6/K7 w - - 0 1", 1, 32766},
    {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 3, 32764},
    {"k7/8/3K4/8/8/8/8/7R w - - 0 1", 3, 32764},
    {"2k5/8/2K5/8/8/8/8/7R b - - 0 1", 4, -32763},
    {"1k6/8/3K4/8/8/8/8/7R w - - 0 1", 5, 32762},
    {"k7/8/8/3K4/8/8/8/7R w - - 0 1", 5, 32762},
};

TEST_F(SearchTest, MatesInOneTwoAndThreeWithTheirExactScores) {
    for (const MateCase& c : mateCases) {
        SCOPED_TRACE(c.fen);
        setUpTestPosition(p, c.fen);
        hashClear();
        clearOrderingTables(ctx);
        DepthSearchResult r = searchToDepth(ctx, p, c.plies);
        EXPECT_EQ(r.score, c.score);
        ASSERT_GT(r.pvLength, 0);
        ASSERT_TRUE(legalLine(p, r.pv, r.pvLength));
        if (c.score > 0) {
            // The variation of the mating side runs to the mate.
            EXPECT_EQ(r.pvLength, 32767 - c.score);
            static Position q;
            q = p;
            for (int i = 0; i < r.pvLength; i++) makeMove(q, r.pv[i]);
            EXPECT_TRUE(noLegalMove(q));
            EXPECT_TRUE(sideToMoveInCheck(q));
        }
    }
}

TEST_F(SearchTest, RepetitionScoresZeroBelowTheRootOnly) {
    setUpTestPosition(p, startPositionText);
    // After the knights' return the position of four plies earlier is back.
    playTestMoves(p, "e2e4 e7e5 g1f3 b8c6 f3g1 c6b8");
    EXPECT_EQ(searchNode(p, 16, -100, 100), 0);
    EXPECT_EQ(ctx.nodeCount, 1);
    ctx.nodeCount = 0;
    hashClear();
    searchAtRoot(p, 16);
    EXPECT_GT(ctx.nodeCount, 1);
    EXPECT_NE(ctx.rootBestMove, NULL_MOVE);
}

TEST_F(SearchTest, RepetitionSixAndEightPliesBack) {
    struct Case {
        const char* moves;
        int pliesBack;
    } cases[] = {
        // The queens walk a triangle each.
        {"e2e4 e7e5 d1e2 d8e7 e2f3 e7f6 f3d1 f6d8", 6},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 c4f1 f6g8 f3g1 c6b8", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        setUpTestPosition(p, startPositionText);
        playTestMoves(p, c.moves);
        ASSERT_EQ(p.keyHistory[p.plyCount - 1 - c.pliesBack], p.hashKey);
        ctx.nodeCount = 0;
        EXPECT_EQ(searchNode(p, 16, -100, 100), 0);
        EXPECT_EQ(ctx.nodeCount, 1);
    }
}

// Black, in check from the bishop, has only Kh8, which takes back its own
// Kg8 after White's bishop went back: a draw by the repetition rule, not a
// mate. Found by the generation and as the table's remembered move.
TEST_F(SearchTest, BackAndForthMoveIsALegalMoveFound) {
    const char* const fen = "7k/6pp/8/8/2B5/8/6rq/1K3R2 w - - 0 1";
    for (bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "generated");
        setUpTestPosition(p, fen);
        playTestMoves(p, "c4d3 h8g8 d3c4");
        hashClear();
        if (remembered) {
            // Too shallow to answer the node, so its move only goes first.
            hashStore(hashTable.entries[hashSlot(p)], p, 0, HASH_LOWER_BOUND, 0, testMove(p, "g8h8"), 0);
        }
        ctx.nodeCount = 0;
        clearSearchStats(ctx);
        EXPECT_EQ(searchNode(p, 8, -100, 100), 0);
        EXPECT_EQ(ctx.stats.rememberedFromTable, remembered ? 1 : 0);
    }
    setUpTestPosition(p, fen);
    playTestMoves(p, "c4d3 h8g8");
    hashClear();
    DepthSearchResult r = searchToDepth(ctx, p, 4);
    EXPECT_LT(r.score, MATE_THRESHOLD);
    EXPECT_GT(r.score, -MATE_THRESHOLD);
}

// With 99 reversible half-moves in the game every quiet move draws, unless
// it mates; a capture or a pawn move starts the count again.
TEST_F(SearchTest, FiftyMoveRuleDrawsBelowTheRootButMateBeatsIt) {
    struct Case {
        const char* fen;
        int reversible;
        int plies;
        int low, high;  // the score lies in [low, high]
    } cases[] = {
        {"7k/8/8/7q/8/8/8/K7 w - - 0 1", 99, 4, 0, 0},
        {"7k/8/8/7q/8/8/8/K7 w - - 0 1", 0, 4, -32000, -500},
        // The hundredth half-move is Black's, beyond a one-ply search.
        {"7k/8/8/7q/8/8/8/K7 w - - 0 1", 98, 1, -32000, -500},
        {"7k/8/8/7q/8/8/8/K7 w - - 0 1", 98, 2, 0, 0},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 99, 2, 32766, 32766},
        // Only the pawn's step keeps the game going, and it wins.
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", 99, 2, 100, 32000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " after " + std::to_string(c.reversible));
        setUpTestPosition(p, c.fen);
        p.reversiblePlies = c.reversible;
        hashClear();
        clearOrderingTables(ctx);
        DepthSearchResult r = searchToDepth(ctx, p, c.plies);
        EXPECT_GE(r.score, c.low);
        EXPECT_LE(r.score, c.high);
    }
}

struct NullMoveCase {
    const char* name;
    const char* fen;
    int depth;
    int nullDepth;   // -1: no null move
};
void PrintTo(const NullMoveCase& c, std::ostream* os) { *os << c.name; }

class NullMove : public SearchTest, public testing::WithParamInterface<NullMoveCase> {};

TEST_P(NullMove, DepthByNodeDepthPiecesAndMaterial) {
    const NullMoveCase& c = GetParam();
    setUpTestPosition(p, c.fen);
    // A window far below the score makes the null move cut at once.
    searchNode(p, c.depth, -20000, -19999);
    if (c.nullDepth < 0) {
        EXPECT_EQ(ctx.stats.nullMoveSearches, 0);
    } else {
        EXPECT_GE(ctx.stats.nullMoveSearches, 1);
        EXPECT_EQ(ctx.stats.lastNullMoveDepth, c.nullDepth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NullMove,
    testing::Values(
        NullMoveCase{"TenPiecesDeepReducesFourPlies", "4k3/pppp4/8/8/8/8/PPP5/R3K3 w - - 0 1", 56, 24},
        NullMoveCase{"EightPiecesReducesThreePlies", "4k3/ppp5/8/8/8/8/PP6/3QK3 w - - 0 1", 56, 32},
        NullMoveCase{"NotDeepReducesThreePlies", "4k3/pppp4/8/8/8/8/PPP5/R3K3 w - - 0 1", 48, 24},
        NullMoveCase{"ThreePliesLeaveOne", "4k3/pppp4/8/8/8/8/PPP5/R3K3 w - - 0 1", 24, 1},
        NullMoveCase{"TwoPliesGoStraightToQuiescence", "4k3/pppp4/8/8/8/8/PPP5/R3K3 w - - 0 1", 16, 0},
        NullMoveCase{"NotWithoutMoreThanAMinorPiece", "4k3/pppp4/8/8/8/8/PP6/R3K3 w - - 0 1", 8, -1},
        NullMoveCase{"NotInCheck", "4k3/pppp4/8/8/1b6/8/PPP5/R3K3 w - - 0 1", 8, -1}),
    [](const testing::TestParamInfo<NullMoveCase>& info) { return info.param.name; });

TEST_F(SearchTest, NoNullMoveWhenTheTableSaysItFails) {
    setUpTestPosition(p, "4k3/pppp4/8/8/8/8/PPP5/R3K3 w - - 0 1");
    // An upper bound below beta at least as deep as the null-move search.
    hashStore(hashTable.entries[hashSlot(p)], p, 24, HASH_UPPER_BOUND, -20000, NULL_MOVE, 0);
    searchNode(p, 8, -20000, -19999);
    EXPECT_EQ(ctx.stats.nullMoveSearches, 0);
}

struct CheckExtensionCase {
    int ply;
    int depth;
    long long generations;   // 0: the extended depth is still 0 or below
};

TEST_F(SearchTest, CheckExtensionIsAPlyBeforePlyFortyAndHalfAPlyFromIt) {
    const CheckExtensionCase cases[] = {{39, -4, 1}, {40, -4, 0}, {40, -3, 1}, {39, -8, 0}, {39, -7, 1}};
    for (const CheckExtensionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ply " << c.ply << ", depth " << c.depth);
        setUpTestPosition(p, "4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
        clearSearchStats(ctx);
        hashClear();
        searchNode(p, c.depth, -500, 500, c.ply);
        EXPECT_EQ(ctx.stats.generations, c.generations);
    }
}

// At these node depths no internal search finds a move to try before the
// generation.
TEST_F(SearchTest, SingleReplyInCheckIsCappedAtTheNodeDepth) {
    // Only the knight's capture of the checking rook saves the king.
    setUpTestPosition(p, "4k3/8/8/8/8/8/2N4r/r3K3 w - - 0 1");
    MoveList evasions;
    generateEvasions(p, evasions, attackersOf(p, p.kingSquare[WHITE], BLACK));
    ASSERT_EQ(evasions.count, 1);
    searchNode(p, 8, -20000, 20000);
    EXPECT_EQ(ctx.stats.singleReplyExtensions, 1);
    // Uncapped it would be 8 + 8 - 8 + 6.
    EXPECT_EQ(storedDepthAfter(p, "c2a1"), 8);
}

TEST_F(SearchTest, SingleGeneratedMoveIsSearchedTwoUnitsShallower) {
    // King, rook, bishop and pawns are boxed in; the king's step is the one
    // generated move.
    setUpTestPosition(p, "k7/8/8/8/8/4p1r1/4P1P1/5BRK w - - 0 1");
    MoveList moves;
    generateMoves(p, moves, true);
    ASSERT_EQ(moves.count, 1);
    searchNode(p, 8, -20000, 20000);
    EXPECT_EQ(ctx.stats.singleReplyExtensions, 1);
    EXPECT_EQ(storedDepthAfter(p, "h1h2"), 8 - 8 + 6);
}

TEST_F(SearchTest, PawnToSeventhInCheckIsCappedAtTheNodeDepth) {
    // The pawn blocks the rook's check on the seventh rank: 8 for the check
    // and 8 for the pawn would give a ply more than the node has.
    setUpTestPosition(p, "4k3/r6K/4P3/8/8/8/8/8 w - - 0 1");
    searchNode(p, 8, -20000, 20000);
    EXPECT_EQ(ctx.stats.pawnSeventhExtensions, 1);
    EXPECT_EQ(storedDepthAfter(p, "e6e7"), 8);
}

TEST_F(SearchTest, PawnToSeventhOutOfCheckIsAPlyDeeper) {
    setUpTestPosition(p, "7k/8/4P3/8/8/8/8/K7 w - - 0 1");
    searchNode(p, 16, -20000, 20000);
    EXPECT_EQ(storedDepthAfter(p, "e6e7"), 16);
    EXPECT_EQ(storedDepthAfter(p, "a1b1"), 8);
}

TEST_F(SearchTest, KingCapturingTheCheckerLosesTheCheckExtension) {
    // The rook checks from beside the king; the other king steps keep the
    // extension.
    setUpTestPosition(p, "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
    searchNode(p, 16, -20000, 20000);
    EXPECT_EQ(storedDepthAfter(p, "e1e2"), 8);
    EXPECT_EQ(storedDepthAfter(p, "e1d1"), 16);
}

TEST_F(SearchTest, FutilityOnlyAfterTheFifthIteration) {
    // White is a queen and a rook behind: quiet moves cannot reach alpha.
    const char* fen = "r3k3/1q6/8/8/8/8/P7/4K3 w - - 0 1";
    for (int iteration : {40, 48}) {
        SCOPED_TRACE(iteration);
        setUpTestPosition(p, fen);
        hashClear();
        clearSearchStats(ctx);
        ctx.iterationDepth = iteration;
        searchNode(p, 16, 0, 1);
        if (iteration <= 40) EXPECT_EQ(ctx.stats.futilityPrunes, 0);
        else EXPECT_GT(ctx.stats.futilityPrunes, 0);
    }
}

TEST_F(SearchTest, RememberedMoveIsSearchedBeforeAnyGeneration) {
    // White wins the queen at once; the table remembers the capture.
    setUpTestPosition(p, "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
    Move capture = testMove(p, "d1d5");
    hashStore(hashTable.entries[hashSlot(p)], p, 0, HASH_LOWER_BOUND, 0, capture, 0);
    searchNode(p, 8, -1, 0);
    EXPECT_EQ(ctx.stats.rememberedFromTable, 1);
    EXPECT_EQ(ctx.stats.rememberedCutoffs, 1);
    EXPECT_EQ(ctx.stats.generations, 0);

    // Without the entry the node generates its moves; from two plies on an
    // internal search finds the move to try first.
    hashClear();
    clearSearchStats(ctx);
    searchNode(p, 8, -1, 0);
    EXPECT_EQ(ctx.stats.generations, 1);
    hashClear();
    clearSearchStats(ctx);
    searchNode(p, 24, -1, 0);
    EXPECT_EQ(ctx.stats.rememberedFromDeepening, 1);
}

TEST_F(SearchTest, ExactTableAnswerAtTheRoot) {
    setUpTestPosition(p, startPositionText);
    Move e4 = testMove(p, "e2e4");
    hashStore(hashTable.entries[hashSlot(p)], p, 40, HASH_EXACT, 33, e4, 0);
    ctx.pvLength[0] = 0;
    EXPECT_EQ(searchAtRoot(p, 40), 33);
    EXPECT_EQ(ctx.rootBestMove, e4);
    EXPECT_EQ(ctx.pvLength[0], 1);
    EXPECT_EQ(ctx.pv[0][0], e4);
    EXPECT_EQ(ctx.nodeCount, 1);
}

TEST_F(SearchTest, BookEntryAnswersTheRoot) {
    setUpTestPosition(p, startPositionText);
    Move d4 = testMove(p, "d2d4");
    hashStore(hashTable.entries[hashSlot(p)], p, HASH_BOOK_DEPTH, HASH_EXACT, HASH_BOOK_SCORE, d4, 0);
    ctx.bookMoveAtRoot = false;
    EXPECT_EQ(searchAtRoot(p, 16), HASH_BOOK_SCORE);
    EXPECT_TRUE(ctx.bookMoveAtRoot);
    EXPECT_EQ(ctx.pv[0][0], d4);
}

TEST_F(SearchTest, SameSearchTwiceGivesTheSameResult) {
    for (const char* fen : {startPositionText, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
        SCOPED_TRACE(fen);
        DepthSearchResult runs[2];
        for (DepthSearchResult& r : runs) {
            prepareEvaluation();
            setUpTestPosition(p, fen);
            hashClear();
            clearOrderingTables(ctx);
            r = searchToDepth(ctx, p, 6);
        }
        EXPECT_EQ(runs[0].score, runs[1].score);
        EXPECT_EQ(runs[0].nodes, runs[1].nodes);
        ASSERT_EQ(runs[0].pvLength, runs[1].pvLength);
        EXPECT_EQ(memcmp(runs[0].pv, runs[1].pv, sizeof(Move) * runs[0].pvLength), 0);
    }
}

TEST_F(SearchTest, EveryVariationIsALegalLineAndThePositionIsKept) {
    int searched = 0;
    forEachRandomPosition(2, 60, 20261213, [&](Position& q) {
        if (searched >= 240 || q.plyCount % 5 != 0 || noLegalMove(q)) return;
        searched++;
        static Position before;
        before = q;
        hashClear();
        clearOrderingTables(ctx);
        DepthSearchResult r = searchToDepth(ctx, q, 3);
        ASSERT_TRUE(samePosition(q, before));
        ASSERT_GT(r.pvLength, 0);
        ASSERT_TRUE(legalLine(q, r.pv, r.pvLength)) << r.pvLength;
    });
    EXPECT_GE(searched, 100);
}

// The evaluator the quiescence search stands on.
int staticEvaluation(EvalContext& ec, const Position& p) {
    EvalState es;
    return inEndgamePhase(p) ? evaluateEndgame(ec, p, -32000, 32000, es) : evaluate(ec, p, -32000, 32000, es);
}

TEST_F(SearchTest, QuiescenceStandsPatOrCaptures) {
    // No captures: the static score, even below alpha.
    setUpTestPosition(p, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    int e = staticEvaluation(ctx, p);
    EXPECT_EQ(quiesce(ctx, p, 0, e + 50, e + 300), e);
    // Above beta: beta.
    EXPECT_EQ(quiesce(ctx, p, 0, e - 300, e - 100), e - 100);
    // A free queen: never below standing pat.
    setUpTestPosition(p, "4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
    int stand = staticEvaluation(ctx, p);
    EXPECT_GE(quiesce(ctx, p, 0, -32000, 32000), stand);
    // Below the depth floor the captures are not tried.
    EXPECT_EQ(quiesce(ctx, p, -168, -32000, 32000), stand);
}

TEST_F(SearchTest, QuiescenceCaptureScores) {
    struct Case {
        const char* fen;
        const char* move;
        int score;
    } cases[] = {
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 70 - 1020},      // queen takes a pawn a pawn guards
        {"4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 560 - 50},       // pawn takes a rook
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", 335},             // knight nobody guards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        setUpTestPosition(p, c.fen);
        EvalState es;
        evaluate(ctx, p, -32000, 32000, es);
        EXPECT_EQ(quiescenceCaptureScore(p, testMove(p, c.move), es), c.score);
    }
}

TEST_F(SearchTest, LoneKingStandsPat) {
    setUpTestPosition(p, "4k3/8/8/8/8/q7/8/4K3 w - - 0 1");
    int e = staticEvaluation(ctx, p);
    EXPECT_EQ(quiesce(ctx, p, 0, -32000, 32000), e);
}

// The input hook stops the search at its n-th look and remembers the node
// count then.
int stopAtLook = 0;
int looks = 0;
long long nodesAtStop = -1;
const SearchContext* lookingSearch = nullptr;
bool stopOnLook() {
    if (++looks < stopAtLook) return false;
    if (nodesAtStop < 0) nodesAtStop = lookingSearch->nodeCount;
    return true;
}

// A node limit beyond 2^31 stops the search once the count gets there.
TEST_F(SearchTest, NodeLimitBeyond32BitsStops) {
    constexpr long long START = (1LL << 31) + 1000;
    constexpr long long LIMIT = START + 2000;
    setUpTestPosition(p, startPositionText);
    ctx.nodeCount = START;
    limits.nodeLimit = LIMIT;
    limits.clockCheckInterval = 10;
    ctx.iterationDepth = 48;
    searchAtRoot(p, 48);
    limits.nodeLimit = 0;
    EXPECT_TRUE(limits.stop);
    EXPECT_GE(ctx.nodeCount, LIMIT);
    EXPECT_LE(ctx.nodeCount, LIMIT + 11);
}

TEST_F(SearchTest, StopThroughTheInputLeavesBoardAndRecord) {
    setUpTestPosition(p, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    playTestMoves(p, "e2a6 b4c3");
    static Position before;
    before = p;
    stopAtLook = 20;
    looks = 0;
    nodesAtStop = -1;
    lookingSearch = &ctx;
    limits.clockCheckInterval = 100;
    limits.inputStopsSearch = stopOnLook;
    DepthSearchResult r = searchToDepth(ctx, p, 30);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(limits.stop);
    // No node counted after the stop.
    EXPECT_EQ(ctx.nodeCount, nodesAtStop);
    EXPECT_TRUE(samePosition(p, before));
    EXPECT_EQ(ctx.ply, 0);
    ASSERT_GT(r.pvLength, 0);
    EXPECT_TRUE(legalLine(p, r.pv, r.pvLength));
}

TEST_F(SearchTest, StopAtTheFirstLookStoresNothing) {
    setUpTestPosition(p, startPositionText);
    std::vector<HashSlot> table(hashTable.entries, hashTable.entries + hashTable.count);
    // The budget is used up before the search begins; every node below the
    // root looks at the clock.
    limits.timeLimit = -1.0f;
    limits.clockCheckInterval = 0;
    DepthSearchResult r = searchToDepth(ctx, p, 5);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(memcmp(table.data(), hashTable.entries, sizeof(HashSlot) * hashTable.count), 0);
    // No root move completed: the first legal move stands in.
    ASSERT_EQ(r.pvLength, 1);
    MoveList legal;
    generateMoves(p, legal, false);
    EXPECT_EQ(r.pv[0], legal.entries[0].move);
}

TEST_F(SearchTest, ClockStopKeepsTheLastCompletedIteration) {
    setUpTestPosition(p, startPositionText);
    // About a tenth of a second.
    limits.timeLimit = 25.0f;
    limits.clockCheckInterval = 100;
    static Position before;
    before = p;
    DepthSearchResult r = searchToDepth(ctx, p, 35);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(samePosition(p, before));
    ASSERT_GT(r.pvLength, 0);
    EXPECT_TRUE(legalLine(p, r.pv, r.pvLength));
}

}  // namespace
