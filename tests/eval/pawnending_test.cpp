// The pawn-ending evaluator and its king-and-pawn rule, with values worked
// out by hand from the rules, for both colours and for boards no game
// reaches.
#include <gtest/gtest.h>

#include "engine/makemove.h"
#include "engine/position.h"
#include "eval/evaltables.h"
#include "eval/pawnending.h"
#include "support/eval_support.h"
#include "support/test_position.h"

namespace {

constexpr int WIDE = 100000;

class PawnEndingTest : public testing::Test {
protected:
    void SetUp() override {
        prepareEvaluation();
        evalContext.ply = 0;
    }
    void TearDown() override { evalContext.ply = 0; }
    int scoreOf(const char* fen, int alpha = -WIDE, int beta = WIDE) {
        setUpEvalPosition(p, fen);
        return evaluatePawnEnding(evalContext, p, alpha, beta, evalState);
    }
    Position p, mirrored;
};

using namespace Sq;

TEST_F(PawnEndingTest, KingAndPawnRule) {
    struct Case {
        int attacker, defender, pawn;
        bool defenderToMove;
        int expected;
        const char* why;
    } cases[] = {
        // Opposition in front of the pawn: whoever must move gives way.
        {e6, e8, e5, true, 788, "defender to move loses the opposition"},
        {e6, e8, e5, false, 0, "attacker to move gives it away"},
        {e5, d7, e4, true, 0, "Ke7 takes the opposition"},
        {e5, d7, e4, false, 784, "Kf6 reaches a key square"},
        // The king two ranks ahead of its pawn wins whatever the defender does.
        {e6, e8, e4, false, 784, "king on a key square, attacker to move"},
        {e6, e8, e4, true, 784, "king on a key square, defender to move"},
        // The square of the pawn: b5 needs three moves to queen.
        {h1, g6, b5, true, 788, "defender outside the square"},
        {h1, f6, b5, true, 4, "defender inside the square catches it (its distance)"},
        {h1, f6, b5, false, 788, "attacker to move: the square shrinks first"},
        // Rook pawn: the corner holds; a hanging pawn is lost.
        {b6, a8, a7, true, 0, "rook pawn, defender in the corner"},
        {b6, a8, a7, false, 0, "rook pawn, attacker to move"},
        {e4, b8, a7, false, 1, "undefended pawn attacked by the defender"},
        // Pawn on the seventh.
        {c7, a1, d7, false, 800, "attacker next to the promotion square"},
        {e6, d8, d7, false, 0, "Kd6 would stalemate, anything else drops the pawn"},
        {e6, d8, d7, true, 800, "defender must leave the promotion square"},
        {d6, d8, d7, false, 799, "Ke6 and Ke7 follow"},
        {d6, d8, d7, true, 0, "stalemate"},
        {c6, c8, d7, true, 0, "defender to move on a square the pawn attacks"},
        {c6, c8, d7, false, KPK_UNKNOWN, "cannot tell with the attacker to move"},
        // The attacker's king beside its pawn.
        {d4, d6, e4, false, 0, "beside the pawn, defender in opposition two ranks up"},
        // h4 is no neighbour of a5 although its square number is one lower:
        // the pawn simply runs.
        {h4, h6, a5, false, 788, "far edge square one rank lower is not beside"},
        // The double step counts as one move: c2 queens in five, and the
        // king six moves away is too late.
        {a1, h2, c2, false, 780, "pawn on its second rank"},
        {a1, h5, c2, true, KPK_UNKNOWN, "defender in the square of the double step"},
        // Not a position of this ending: no promotion square to run to.
        {a1, h1, d8, true, KPK_UNKNOWN, "pawn on the last rank"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kingPawnVersusKing(c.attacker, c.defender, c.pawn, c.defenderToMove, 0), c.expected) << c.why;
}

TEST_F(PawnEndingTest, WinsCountTheSearchPly) {
    const int ply = 5;
    EXPECT_EQ(kingPawnVersusKing(e6, e8, e5, true, ply), 788 - ply);
    EXPECT_EQ(kingPawnVersusKing(d6, d8, d7, false, ply), 799 - ply);
    EXPECT_EQ(kingPawnVersusKing(e6, d8, d7, true, ply), 800 - ply);
    EXPECT_EQ(kingPawnVersusKing(c7, a1, d7, false, ply), 800);
}

// Each position is scored as given and colour-mirrored (ranks mirrored,
// colours and side to move swapped): the side to move gets the same score.
TEST_F(PawnEndingTest, ScoresByHand) {
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "kings only"},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 0, "kings only, Black to move"},
        // A single pawn: the rule's value for the pawn's side, without material.
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -788, "rule: won, Black to move"},
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 0, "rule: drawn, White to move"},
        {"k7/P7/1K6/8/8/8/8/8 b - - 0 1", 0, "rule: rook pawn"},
        {"1k6/P7/8/8/4K3/8/8/8 w - - 0 1", 1, "rule: the pawn hangs"},
        // The rule cannot tell, so the full terms: d7 is no runner (the king
        // on c8 guards d8); kings (10*10)/8 - (-15*10)/8 = 12 + 18;
        // opposition (square difference 16) -30 for White to move; d7 60 -
        // 22 + 26 + 42 = 106; material 100.
        {"2k5/3P4/2K5/8/8/8/8/8 w - - 0 1", 30 - 30 + 106 + 100, "rule cannot tell"},
        // Span 7 against 1: +240; a2 and h2 each -25 + 8 + 7 = -10; d7 and
        // e7 each 8 + 7 = 15; connected black passers 6 * (6 + 6 - 14).
        {"4k3/3pp3/8/8/8/8/P6P/4K3 w - - 0 1", 240 - 20 - 30 - 12, "pawn span"},
        // Kings e4 and e6: opposition +30 with Black to move; kings 22 - 16;
        // a2 -10, h7 -10 for Black.
        {"8/7p/4k3/8/4K3/8/P7/8 b - - 0 1", -(30 + 6 - 10 + 10), "opposition, Black to move"},
        {"8/7p/4k3/8/4K3/8/P7/8 w - - 0 1", -30 + 6 - 10 + 10, "no opposition for the side to move"},
        // a5 outruns the king on e7 (no common line): race +400 with White to
        // move; a5 11 - 25 + 19 + 28 = 33; h5 5 - 25 + 15 + 21 = 16.
        {"8/4k3/8/P6p/8/8/4K3/8 w - - 0 1", 400 + 33 - 16, "runner, White to move"},
        {"8/4k3/8/P6p/8/8/4K3/8 b - - 0 1", -(33 - 16), "runner caught with Black to move"},
        // Both sides have a runner, a6 one step ahead of h4 and no king on a
        // line with a promotion square: the side to move decides. a6 30 - 25 +
        // 22 + 35 = 62, h4 11 - 25 + 19 + 28 = 33.
        {"8/8/P7/5k2/2K4p/8/8/8 w - - 0 1", 400 + 62 - 33, "race won with White to move"},
        {"8/8/P7/5k2/2K4p/8/8/8 b - - 0 1", -(62 - 33), "race even with Black to move"},
        // e4 hangs (-100); Black's h7 runs with the white king on its rank
        // (line flag) and Black to move: -400; kings -33 - 22; h7 -10.
        {"8/7p/8/3k4/4P3/8/8/K7 b - - 0 1", 33 + 22 + 400 + 100 - 10, "hanging pawn and a black runner"},
        // Doubled isolated c-pawns blocked by c6: c3 0 - 25, c4 2 - 12 - 25 - 5;
        // c6 0 - 25; material 100.
        {"6k1/8/2p5/8/2P5/2P5/8/6K1 w - - 0 1", -25 - 40 + 25 + 100, "doubled and blocked pawns"},
        // d5 runs, the black king on h8 sees d8 along the empty rank: +400; d5 and e5 58 each; a7 -10;
        // connected 6 * (4 + 4); material 100.
        {"7k/p7/8/3PP3/8/8/8/K7 w - - 0 1", 400 + 116 + 10 + 48 + 100, "connected passers and a runner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreOf(c.fen), c.expected) << c.why;
        mirrorPosition(p, mirrored);
        EXPECT_EQ(evaluatePawnEnding(evalContext, mirrored, -WIDE, WIDE, evalState), c.expected) << c.why << " (mirrored)";
    }
}

// The opposition table reads the plain difference of the square numbers,
// so h1 and b2 (difference 2) count while their mirror h8 and b7 do not.
TEST_F(PawnEndingTest, OppositionByPlainSquareDifference) {
    // Black's a6 runs (White's king on the first rank, line flag): -400;
    // kings -33 + 11; opposition +30 with Black to move; h3 and a6 2 each.
    EXPECT_EQ(scoreOf("8/8/p7/8/8/7P/1k6/7K b - - 0 1"), -(-33 + 11 - 400 + 30 + 2 - 2));
    mirrorPosition(p, mirrored);
    EXPECT_EQ(evaluatePawnEnding(evalContext, mirrored, -WIDE, WIDE, evalState), 392 + 30);
}

TEST_F(PawnEndingTest, LazyExitReturnsTheMaterial) {
    const char* fen = "7k/p7/8/3PP3/8/8/8/K7 w - - 0 1";
    EXPECT_EQ(scoreOf(fen, 701, 800), 100);
    EXPECT_FALSE(evalState.attackMapsValid);
    EXPECT_EQ(scoreOf(fen, -800, -500), 100);
    EXPECT_EQ(scoreOf(fen, 700, 800), 674);
    EXPECT_TRUE(evalState.attackMapsValid);
    EXPECT_EQ(scoreOf(fen, -800, -499), 674);
}

// Pawns on the first or last rank cannot arise in a game; a hand-made board
// with them, or without a king, is scored without reading outside any
// table. The values follow the same rules (the rule itself cannot tell with
// a pawn on the last rank).
TEST_F(PawnEndingTest, BoardsNoGameReaches) {
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/P3K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/P3K3 b - - 0 1",
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
        "3Pk3/8/8/8/8/8/8/3pK3 b - - 0 1",
        "PPPPPPPP/8/4k3/8/8/4K3/8/pppppppp w - - 0 1",
        "pppppppp/8/4k3/8/8/4K3/8/PPPPPPPP b - - 0 1",
        "8/8/8/8/8/8/P7/4K3 w - - 0 1",
        "8/p7/8/8/8/8/8/8 b - - 0 1",
    };
    for (const char* fen : fens) {
        int score = scoreOf(fen);
        EXPECT_GT(score, -5000) << fen;
        EXPECT_LT(score, 5000) << fen;
        mirrorPosition(p, mirrored);
        evaluatePawnEnding(evalContext, mirrored, -WIDE, WIDE, evalState);
    }
    // White a1, kings e1 and e8: the rule sees a pawn on its first rank with
    // seven moves to go and the defender in the square: the sentinel, then the
    // terms: a1 isolated -25 + 5, passed; kings -18 - (-18); material 100.
    EXPECT_EQ(scoreOf("4k3/8/8/8/8/8/8/P3K3 w - - 0 1"), -20 + 100);
}

}  // namespace
