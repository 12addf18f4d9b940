// The rook-ending evaluator with values worked out by hand from its terms,
// for both colours and for boards no game reaches.
#include <gtest/gtest.h>

#include "engine/position.h"
#include "eval/rookending.h"
#include "support/eval_support.h"

namespace {

constexpr int WIDE = 100000;

class RookEndingTest : public testing::Test {
protected:
    void SetUp() override { prepareEvaluation(); }
    int scoreOf(const char* fen, int alpha = -WIDE, int beta = WIDE) {
        setUpEvalPosition(p, fen);
        return evaluateRookEnding(p, alpha, beta, evalState);
    }
    Position p, mirrored;
};

// Each position is scored as given and colour-mirrored: the side to move
// gets the same score.
TEST_F(RookEndingTest, ScoresByHand) {
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, "king and rook each"},
        {"r3k3/8/8/8/8/8/8/4K2R b - - 0 1", 0, "king and rook each, Black to move"},
        // e6: 25 - 15 + 17 + 40 = 67. Re1 behind it: 2 * Mr[11] = 10, then
        // 40 + 20 * 5 with e7 empty. Rb8: 2 * Mr[14] = 10. Kings h2 and a7
        // both -20. Material 100.
        {"1r6/k7/4P3/8/8/8/7K/4R3 w - - 0 1", 67 + 10 + 140 - 10 + 100, "rook behind a passed pawn"},
        // d5: 20 + 14 + 33 = 67; e5 the same + 35 for the passer on the
        // d-file before it. Race: the black king three squares from e8 gives
        // 13 * (3 - 4). Ra1 2 * Mr[12], Rh7 2 * Mr[14]. Material 200.
        {"1k6/7r/8/3PP3/8/8/8/R5K1 w - - 0 1", 67 + 102 - 13 + 10 - 10 + 200, "connected passed pawns"},
        // a7: 30 - 15 + 21 + 47 - 20 (own rook ahead) = 63; g4: 15 - 15 + 10 =
        // 10 (not passed: h6); h6 for Black: 10 - 15 + 7 = 2. Ra8 2 * Mr[7]
        // - 25 (own pawn below it); Ra2 2 * Mr[13] + 10 for the a7 pawn it
        // attacks. Kings (10 * 10) / 12 - (-10 * 10) / 12 = 8 + 8. Black to
        // move, White a pawn up.
        {"R7/P5k1/7p/8/6P1/5K2/r7/8 b - - 0 1", -(63 + 10 - 2 + 8 - 25 - 20 + 16) - 100,
         "rook in front of its pawn, rook attacking a pawn"},
        // d5 52; the white king two squares from d8: 17 * (4 - 2). Rh1 and
        // Rb4 2 * Mr[14] each. Kings 15 - (-15). Material 100.
        {"8/8/4K3/3P4/1r6/k7/8/7R w - - 0 1", 52 + 34 + 10 - 10 + 30 + 100, "own king near the promotion square"},
        // g5 52; g6 25 - 12 - 15 + 17 + 40 = 55. The black king on g8: 13 *
        // (0 - 4). Rd1 2 * Mr[11]; Rh8 keeps h1 to h5 out of the pawns'
        // reach: 2 * Mr[5]. Kings -13 - (-18). Black to move.
        {"6kr/8/6P1/6P1/8/8/8/2KR4 b - - 0 1", -(52 + 55 - 52 + 10 - 6 + 5) - 200, "doubled passed pawns"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoreOf(c.fen), c.expected) << c.why;
        mirrorPosition(p, mirrored);
        EXPECT_EQ(evaluateRookEnding(mirrored, -WIDE, WIDE, evalState), c.expected) << c.why << " (mirrored)";
    }
}

TEST_F(RookEndingTest, LazyExits) {
    const char* fen = "1r6/k7/4P3/8/8/8/7K/4R3 w - - 0 1";
    // Material alone, outside the window by 600.
    EXPECT_EQ(scoreOf(fen, 701, 800), 100);
    EXPECT_FALSE(evalState.attackMapsValid);
    EXPECT_EQ(scoreOf(fen, -800, -500), 100);
    // Material and pawn terms (167), outside the window by 90.
    EXPECT_EQ(scoreOf(fen, -100, 76), 167);
    EXPECT_TRUE(evalState.attackMapsValid);
    EXPECT_EQ(scoreOf(fen, -100, 77), 307);
    EXPECT_EQ(scoreOf(fen, 258, 400), 167);
    EXPECT_EQ(scoreOf(fen, 257, 400), 307);
}

// Pawns on the first or last rank, a rook behind them: the square in front
// of such a pawn is off the board and must not be read. Boards without kings
// are scored too.
TEST_F(RookEndingTest, BoardsNoGameReaches) {
    const char* fens[] = {
        "P3k3/8/8/8/8/8/8/R3K2r w - - 0 1",
        "r3k3/8/8/8/8/8/8/p3K2R b - - 0 1",
        "4k3/8/8/8/8/8/8/PR2K2r w - - 0 1",
        "pppppppp/4k3/8/8/8/8/4K3/PPPPPPPP w - - 0 1",
        "rPPPPPPP/4k3/8/8/8/8/4K3/Rppppppp b - - 0 1",
    };
    for (const char* fen : fens) {
        int score = scoreOf(fen);
        EXPECT_GT(score, -5000) << fen;
        EXPECT_LT(score, 5000) << fen;
        mirrorPosition(p, mirrored);
        EXPECT_EQ(evaluateRookEnding(mirrored, -WIDE, WIDE, evalState), score) << fen << " (mirrored)";
    }
    // Without kings the king squares are whatever they were before.
    int score = scoreOf("r7/8/8/8/8/8/P7/R7 w - - 0 1");
    EXPECT_GT(score, -5000);
    EXPECT_LT(score, 5000);
}

}  // namespace
