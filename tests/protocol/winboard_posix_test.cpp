// The WinBoard command reader and move reader on their own, where the
// executable cannot reach them (a search's score decides the draw offer).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/game.h"
#include "protocol/stdin_pipe.h"
#include "protocol/winboard.h"
#include "search/engine.h"

namespace {

// With lastScore below zero, the "draw" command is still returned to the caller but also accepted:
// the game's result becomes DRAW_AGREED, and the captured output must hold the engine's own "offer
// draw" followed by the agreed result line that reportResult prints.
TEST_F(InputTest, DrawOfferAcceptedWhenBehind) {
    xboardSeen = true;
    newGame();
    engine.search->lastScore = -1;
    send("draw\n");
    // Capture starts after send, so only what the reader and reportResult print is compared.
    testing::internal::CaptureStdout();
    EXPECT_STREQ(readWinboardCommand(), "draw");
    EXPECT_EQ(engine.game.result, DRAW_AGREED);
    reportResult();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "offer draw\n1/2-1/2 {Draw proposal accepted}\n");
}

// A score of exactly zero counts as not behind: nothing is printed in answer and the game goes on.
TEST_F(InputTest, DrawOfferNotAnsweredWhenLevelOrAhead) {
    xboardSeen = true;
    newGame();
    engine.search->lastScore = 0;
    send("draw\n");
    testing::internal::CaptureStdout();
    EXPECT_STREQ(readWinboardCommand(), "draw");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(gameOver(engine.game));
}

TEST_F(InputTest, PrefixCommandsTakeLongerWords) {
    xboardSeen = true;
    newGame();
    send("levels 40 5 0\nforcex\nping9\n");
    testing::internal::CaptureStdout();
    // forceMode is cleared after newGame, so a true value afterwards can come only from the
    // "forcex" line.
    forceMode = false;
    // "levels" and "forcex" are read as level and force and consumed, so the first command handed
    // back is the third line, after its "pong 9" answer.
    EXPECT_STREQ(readWinboardCommand(), "ping9") << "ping answers and falls on to the loop";
    EXPECT_TRUE(forceMode);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "pong 9\n");
}

// One coordinate text and its expected result; from, to and promotion are checked only when isMove
// is true.
struct CoordinateCase {
    const char* name;
    const char* text;
    bool isMove;
    int from, to, promotion;
};

void PrintTo(const CoordinateCase& c, std::ostream* os) { *os << c.name; }

class CoordinateText : public testing::TestWithParam<CoordinateCase> {};

TEST_P(CoordinateText, ReadsSquaresAndPromotion) {
    const CoordinateCase& c = GetParam();
    // Every field starts at -1, so a field the parser leaves unset shows as a mismatch.
    CoordinateMove m{-1, -1, -1};
    EXPECT_EQ(parseCoordinateMove(c.text, m), c.isMove);
    if (!c.isMove) return;
    EXPECT_EQ(m.from, c.from);
    EXPECT_EQ(m.to, c.to);
    EXPECT_EQ(m.promotion, c.promotion);
}

// Squares count from a1 = 0 rank by rank, so e2 = 1*8+4 = 12, e4 = 28 and h8 = 63; a fifth letter
// promotes in either case, onto the first rank with BLACK_BIT, and after a dash no promotion is
// read, so "e7-e8q" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, CoordinateText,
    testing::Values(CoordinateCase{"Plain", "e2e4", true, 12, 28, 0},
                    CoordinateCase{"Dashed", "e2-e4", true, 12, 28, 0},
                    CoordinateCase{"Corners", "a1h8", true, 0, 63, 0},
                    CoordinateCase{"WhitePromotion", "e7e8q", true, 52, 60, QUEEN},
                    CoordinateCase{"BlackPromotion", "a2a1n", true, 8, 0, KNIGHT | BLACK_BIT},
                    CoordinateCase{"CapitalPromotionLetter", "e7e8Q", true, 52, 60, QUEEN},
                    CoordinateCase{"CapitalBlackPromotion", "b2b1N", true, 9, 1, KNIGHT | BLACK_BIT},
                    CoordinateCase{"DashedPromotionLetterIsNotFifth", "e7-e8q", true, 52, 60, 0},
                    CoordinateCase{"TwoCharacters", "e2", false, 0, 0, 0},
                    CoordinateCase{"ThreeCharacters", "e2e", false, 0, 0, 0},
                    CoordinateCase{"DashWithoutSquare", "e2-e", false, 0, 0, 0},
                    CoordinateCase{"FileOutOfRange", "i2e4", false, 0, 0, 0},
                    CoordinateCase{"RankOutOfRange", "e2e9", false, 0, 0, 0},
                    CoordinateCase{"Word", "hint", false, 0, 0, 0},
                    CoordinateCase{"Empty", "", false, 0, 0, 0}),
    [](const testing::TestParamInfo<CoordinateCase>& info) { return info.param.name; });

}  // namespace
