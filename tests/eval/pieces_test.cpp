// Attack maps and the piece terms: outposts, blockades, open files, x-rays.
#include <gtest/gtest.h>

#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/pieces.h"
#include "support/eval_support.h"

namespace {

class PieceTest : public testing::Test {
protected:
    void SetUp() override { prepareEvaluation(); }
    void setUp(const char* fen, int plies = 30) {
        setUpEvalPosition(p, fen, plies);
        buildAttackMaps(p);
    }
    Position p;
};

Bitboard squares(std::initializer_list<int> list) {
    Bitboard b = 0;
    for (int s : list) b |= squareBit(s);
    return b;
}

TEST_F(PieceTest, StartPositionMaps) {
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0);
    EXPECT_EQ(allAttackMap[WHITE], 0xFFFF7Eull);
    EXPECT_EQ(allAttackMap[BLACK], mirrorBitboard(0xFFFF7Eull));
    EXPECT_EQ(pawnAttackMap[WHITE], 0xFF0000ull);
    EXPECT_EQ(pawnFiles[WHITE], 0xFF);
    EXPECT_EQ(pawnFiles[BLACK], 0xFF);
    EXPECT_EQ(queenSquare[WHITE], Sq::d1);
    EXPECT_EQ(queenSquare[BLACK], Sq::d8);
    EXPECT_EQ(attacks[Sq::g1], squares({Sq::e2, Sq::f3, Sq::h3}));
    EXPECT_EQ(attacks[Sq::c1], squares({Sq::b2, Sq::d2}));
    PieceTerms t;
    computePieceTerms(p, 0, t);
    EXPECT_EQ(t.xray, 0);
    EXPECT_EQ(t.bishops, 0);
    EXPECT_EQ(t.knights, 0);
    EXPECT_EQ(t.queens, 0);
    EXPECT_EQ(t.rooks, 0);
    EXPECT_EQ(t.whiteRooks, 2);
    EXPECT_EQ(t.blackRooks, 2);
}

TEST_F(PieceTest, QueenSquareIsTheHighestOfSeveral) {
    setUp("4k3/8/8/8/8/8/8/Q3K2Q w - - 0 1");
    EXPECT_EQ(queenSquare[WHITE], Sq::h1);
    EXPECT_EQ(queenSquare[BLACK], -1);
}

TEST_F(PieceTest, XraysThroughOnePiece) {
    struct Case {
        const char* fen;
        int from;
        Bitboard expected;
        const char* why;
    } cases[] = {
        {"7k/8/8/8/Q7/8/8/R6K w - - 0 1", Sq::a1, squares({Sq::a5, Sq::a6, Sq::a7, Sq::a8}), "rook behind queen"},
        {"7k/r7/8/8/Q7/8/8/R6K w - - 0 1", Sq::a1, 0, "the line ends on a black rook"},
        {"7k/n7/8/8/Q7/8/8/R6K w - - 0 1", Sq::a1, squares({Sq::a5, Sq::a6, Sq::a7}), "through to a knight"},
        {"7k/8/8/8/P7/8/8/R6K w - - 0 1", Sq::a1, 0, "pawns are not looked through"},
        {"7k/8/8/8/8/8/8/RQ5K w - - 0 1", Sq::a1, 0, "ranks are not followed"},
        {"k7/8/8/8/8/2Q5/1B6/K7 w - - 0 1", Sq::b2, squares({Sq::d4, Sq::e5, Sq::f6, Sq::g7, Sq::h8}),
         "bishop behind queen"},
        {"k7/8/8/8/8/2Q5/1B6/K7 w - - 0 1", Sq::c3, squares({Sq::a1}), "queen through its bishop"},
        {"k7/8/5p2/8/8/2Q5/1B6/K7 w - - 0 1", Sq::b2, 0, "the line ends on a pawn"},
        {"k7/8/5b2/8/8/2Q5/1B6/K7 w - - 0 1", Sq::b2, 0, "the line ends on a black bishop"},
        {"k7/8/5r2/8/8/2Q5/1B6/K7 w - - 0 1", Sq::b2, squares({Sq::d4, Sq::e5, Sq::f6}), "ends on a rook"},
        // The line runs on through the piece whatever its kind: a knight does
        // not move along the diagonal, yet the bishop presses through it.
        {"k7/8/8/8/3n4/8/1B6/K7 w - - 0 1", Sq::b2, squares({Sq::e5, Sq::f6, Sq::g7, Sq::h8}),
         "through an enemy knight"},
        {"r6k/8/8/8/q7/8/8/7K b - - 0 1", Sq::a8, squares({Sq::a3, Sq::a2, Sq::a1}), "black rook behind queen"},
        {"r6k/8/8/8/q7/8/R7/7K b - - 0 1", Sq::a8, 0, "black line ends on a white rook"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(xrays[c.from], c.expected) << c.why;
    }
    // x-ray balance: 2 per square off the back rank, 4 per pressed target.
    setUp("7k/8/8/8/Q7/8/8/R6K w - - 0 1");
    EXPECT_EQ(xrayAttackMap[WHITE], squares({Sq::a5, Sq::a6, Sq::a7, Sq::a8}));
    EXPECT_EQ(xrayBalance(p), 8);
    // The queen also looks through the knight to a8.
    setUp("7k/n7/8/8/Q7/8/8/R6K w - - 0 1");
    EXPECT_EQ(xrays[Sq::a4], squares({Sq::a8}));
    EXPECT_EQ(xrayBalance(p), 4 * 1 + 2 * 4);
}

TEST_F(PieceTest, KnightOutpost) {
    struct Case {
        const char* fen;
        int sq;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 35, "e5 supported by d4"},
        {"4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 15, "an f7 pawn can drive it away"},
        {"4k3/2p5/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 35, "c7 is not an adjacent file"},
        {"4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", Sq::e5, 0, "no support"},
        {"4k3/8/8/N7/1P6/8/8/4K3 w - - 0 1", Sq::a5, 0, "the a-file has no outposts"},
        {"4k3/8/8/8/8/4N3/3P4/4K3 w - - 0 1", Sq::e3, 0, "rank 3 is too low"},
        {"4k3/8/8/3p4/4n3/8/8/4K3 b - - 0 1", Sq::e4, -35, "black e4 supported by d5"},
        {"4k3/8/8/3p4/4n3/8/5P2/4K3 b - - 0 1", Sq::e4, -15, "f2 can drive it away"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(knightOutpostItem(p, c.sq), c.expected) << c.why;
    }
}

TEST_F(PieceTest, BishopBlockades) {
    struct Case {
        const char* fen;
        int sq;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/4p3/4b3/8/8/8/8/4K3 w - - 0 1", Sq::e6, 60, "black bishop in front of its e7 pawn"},
        {"4k3/3P4/3b4/8/8/8/8/4K3 w - - 0 1", Sq::d6, 60, "black bishop in front of a white d7 pawn"},
        {"4k3/8/8/8/8/4B3/4P3/4K3 w - - 0 1", Sq::e3, -12, "white bishop in front of its e2 pawn"},
        {"4k3/8/8/8/8/3B4/3p4/4K3 w - - 0 1", Sq::d3, -12, "white bishop in front of a black d2 pawn"},
        {"4k3/4p3/4B3/8/8/8/8/4K3 w - - 0 1", Sq::e6, 12, "white bishop blocks the e7 pawn"},
        {"4k3/8/8/8/8/3b4/3P4/4K3 w - - 0 1", Sq::d3, -12, "black bishop blocks the d2 pawn"},
        {"4k3/8/8/8/8/2B5/2P5/4K3 w - - 0 1", Sq::c3, 0, "only the d- and e-files"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(bishopBlockadeItems(p, c.sq), c.expected) << c.why;
    }
    // The unequal own-pawn blockade is kept apart in the piece terms.
    setUp("4k3/4p3/4b3/8/8/4B3/4P3/4K3 w - - 0 1");
    PieceTerms t;
    computePieceTerms(p, 0, t);
    EXPECT_EQ(t.bishopPawnBlock, 60 - 12);
}

TEST_F(PieceTest, RookFiles) {
    struct Case {
        const char* fen;
        int sq;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/3Q4/8/8/3R2K1 w - - 0 1", Sq::d1, 64, "open file behind the queen, king next file"},
        {"3k4/8/8/8/3Q4/8/8/3R2K1 w - - 0 1", Sq::d1, 64, "king on the same file"},
        {"6k1/8/8/8/3Q4/8/8/3R2K1 w - - 0 1", Sq::d1, 24, "king too far"},
        {"4k3/8/8/8/3Q4/8/3N4/3R2K1 w - - 0 1", Sq::d1, 24, "the rook does not reach the queen"},
        {"4k3/8/8/8/3R4/8/8/3Q2K1 w - - 0 1", Sq::d4, 24, "queen below the rook"},
        {"4k3/8/3p4/8/8/8/8/3R2K1 w - - 0 1", Sq::d1, 10, "half-open, no black neighbour pawns"},
        {"4k3/2pp4/8/8/8/8/8/3R2K1 w - - 0 1", Sq::d1, 5, "half-open, d7 at home, c7 beside"},
        {"4k3/8/3p4/2p5/8/8/8/3R2K1 w - - 0 1", Sq::d1, 10, "half-open, d6 undefended, c5 beside"},
        {"4k3/4p3/3p4/2p5/8/8/8/3R2K1 w - - 0 1", Sq::d1, 5, "half-open, d6 defended by e7"},
        {"4k3/8/8/8/8/3P4/8/3R2K1 w - - 0 1", Sq::d1, 0, "own pawn on the file"},
        {"3r2k1/8/8/3q4/8/8/8/4K3 b - - 0 1", Sq::d8, -64, "black rook behind its queen"},
        {"3r2k1/8/8/8/8/3P4/8/4K3 b - - 0 1", Sq::d8, -10, "black rook on a half-open file"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(rookFileItem(p, c.sq), c.expected) << c.why;
    }
}

TEST_F(PieceTest, RookLineAimsAtTheQueenOnItsOwnFile) {
    // Black has queens on a5 and g8; the queen square of the maps is g8, off
    // the a-file. The rook's target is a5, with the knights a2 and a3 between
    // (two pieces): +3. Rook a1: not attacked; mobility b1-g1, e1 and g1
    // covered: (Mr[6] + Mr[4]) / 2 = 3, distance 10 gives (7 - 10) / 4 = 0;
    // open file +24; x-ray through a2 to a3: +2. Total 3 + 3 + 24 + 2.
    setUp("6qk/8/8/q7/8/N7/N7/R6K w - - 0 1");
    EXPECT_EQ(queenSquare[BLACK], Sq::g8);
    EXPECT_EQ(rookTerm(p, Sq::a1), 32);
    // The same with the line clear up to a5 but one knight: +12.
    setUp("6qk/8/8/q7/8/8/N7/R6K w - - 0 1");
    EXPECT_EQ(rookTerm(p, Sq::a1), 12 + 3 + 24 + 2 * 3);
}

TEST_F(PieceTest, QueenAtHomeEarlyInTheGame) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    setUp(start, 4);
    int early = queenTerm(p, Sq::d1);
    setUp(start, 11);
    EXPECT_EQ(early - queenTerm(p, Sq::d1), 10 * (12 - 4) - 10 * (12 - 11));
    setUp(start, 12);
    EXPECT_EQ(early - queenTerm(p, Sq::d1), 10 * (12 - 4));
    EXPECT_EQ(queenTerm(p, Sq::d8), -queenTerm(p, Sq::d1));
}

}  // namespace
