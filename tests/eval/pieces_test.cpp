// Attack maps and the piece terms: outposts, blockades, open files, x-rays.
#include <gtest/gtest.h>

#include <string>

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
        buildAttackMaps(p, evalState);
    }
    Position p;
};

// One piece term read on one square of a position.
struct SquareCase {
    const char* fen;
    int sq;
    int expected;
    const char* why;
};

Bitboard squares(std::initializer_list<int> list) {
    Bitboard b = 0;
    for (int s : list) b |= squareBit(s);
    return b;
}

TEST_F(PieceTest, StartPositionMaps) {
    setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0);
    EXPECT_EQ(evalState.allAttackMap[WHITE], 0xFFFF7Eull);
    EXPECT_EQ(evalState.allAttackMap[BLACK], mirrorBitboard(0xFFFF7Eull));
    EXPECT_EQ(evalState.pawnAttackMap[WHITE], 0xFF0000ull);
    EXPECT_EQ(evalState.pawnFiles[WHITE], 0xFF);
    EXPECT_EQ(evalState.pawnFiles[BLACK], 0xFF);
    EXPECT_EQ(evalState.queenSquare[WHITE], Sq::d1);
    EXPECT_EQ(evalState.queenSquare[BLACK], Sq::d8);
    EXPECT_EQ(evalState.attacks[Sq::g1], squares({Sq::e2, Sq::f3, Sq::h3}));
    EXPECT_EQ(evalState.attacks[Sq::c1], squares({Sq::b2, Sq::d2}));
    PieceTerms t;
    computePieceTerms(p, evalState, 0, t);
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
    EXPECT_EQ(evalState.queenSquare[WHITE], Sq::h1);
    EXPECT_EQ(evalState.queenSquare[BLACK], -1);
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
        EXPECT_EQ(evalState.xrays[c.from], c.expected) << c.why;
    }
    // x-ray balance: 2 per square off the back rank, 4 per pressed target.
    setUp("7k/8/8/8/Q7/8/8/R6K w - - 0 1");
    EXPECT_EQ(evalState.xrayAttackMap[WHITE], squares({Sq::a5, Sq::a6, Sq::a7, Sq::a8}));
    EXPECT_EQ(xrayBalance(p, evalState), 8);
    // The queen also looks through the knight to a8.
    setUp("7k/n7/8/8/Q7/8/8/R6K w - - 0 1");
    EXPECT_EQ(evalState.xrays[Sq::a4], squares({Sq::a8}));
    EXPECT_EQ(xrayBalance(p, evalState), 4 * 1 + 2 * 4);
}

TEST_F(PieceTest, KnightOutpost) {
    const SquareCase cases[] = {
        {"4k3/8/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 35, "e5 supported by d4"},
        {"4k3/5p2/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 15, "an f7 pawn can drive it away"},
        {"4k3/2p5/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 35, "c7 is not an adjacent file"},
        {"4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", Sq::e5, 0, "no support"},
        {"4k3/8/8/N7/1P6/8/8/4K3 w - - 0 1", Sq::a5, 0, "the a-file has no outposts"},
        {"4k3/8/8/8/8/4N3/3P4/4K3 w - - 0 1", Sq::e3, 0, "rank 3 is too low"},
        {"4k3/8/8/3p4/4n3/8/8/4K3 b - - 0 1", Sq::e4, -35, "black e4 supported by d5"},
        {"4k3/8/8/3p4/4n3/8/5P2/4K3 b - - 0 1", Sq::e4, -15, "f2 can drive it away"},
    };
    for (const SquareCase& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(knightOutpostItem(p, c.sq), c.expected) << c.why;
    }
}

TEST_F(PieceTest, BishopBlockades) {
    const SquareCase cases[] = {
        {"4k3/4p3/4b3/8/8/8/8/4K3 w - - 0 1", Sq::e6, 60, "black bishop in front of its e7 pawn"},
        {"4k3/3P4/3b4/8/8/8/8/4K3 w - - 0 1", Sq::d6, 60, "black bishop in front of a white d7 pawn"},
        {"4k3/8/8/8/8/4B3/4P3/4K3 w - - 0 1", Sq::e3, -12, "white bishop in front of its e2 pawn"},
        {"4k3/8/8/8/8/3B4/3p4/4K3 w - - 0 1", Sq::d3, -12, "white bishop in front of a black d2 pawn"},
        {"4k3/4p3/4B3/8/8/8/8/4K3 w - - 0 1", Sq::e6, 12, "white bishop blocks the e7 pawn"},
        {"4k3/8/8/8/8/3b4/3P4/4K3 w - - 0 1", Sq::d3, -12, "black bishop blocks the d2 pawn"},
        {"4k3/8/8/8/8/2B5/2P5/4K3 w - - 0 1", Sq::c3, 0, "only the d- and e-files"},
    };
    for (const SquareCase& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(bishopBlockadeItems(p, c.sq), c.expected) << c.why;
    }
    // The unequal own-pawn blockade is kept apart in the piece terms.
    setUp("4k3/4p3/4b3/8/8/4B3/4P3/4K3 w - - 0 1");
    PieceTerms t;
    computePieceTerms(p, evalState, 0, t);
    EXPECT_EQ(t.bishopPawnBlock, 60 - 12);
}

TEST_F(PieceTest, RookFiles) {
    const SquareCase cases[] = {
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
    for (const SquareCase& c : cases) {
        setUp(c.fen);
        EXPECT_EQ(rookFileItem(p, evalState, c.sq), c.expected) << c.why;
    }
}

TEST_F(PieceTest, RookLineAimsAtTheQueenOnItsOwnFile) {
    // Black has queens on a5 and g8; the queen square of the maps is g8, off
    // the a-file. The rook's target is a5, with the knights a2 and a3 between
    // (two pieces): +3. Rook a1: not attacked; mobility b1-g1, e1 and g1
    // covered: (Mr[6] + Mr[4]) / 2 = 3, distance 10 gives (7 - 10) / 4 = 0;
    // open file +24; x-ray through a2 to a3: +2. Total 3 + 3 + 24 + 2.
    setUp("6qk/8/8/q7/8/N7/N7/R6K w - - 0 1");
    EXPECT_EQ(evalState.queenSquare[BLACK], Sq::g8);
    EXPECT_EQ(rookTerm(p, evalState, Sq::a1), 32);
    // The same with the line clear up to a5 but one knight: +12.
    setUp("6qk/8/8/q7/8/8/N7/R6K w - - 0 1");
    EXPECT_EQ(rookTerm(p, evalState, Sq::a1), 12 + 3 + 24 + 2 * 3);
}

// Whole terms of single pieces, every item added up by hand (b is the
// blocked-pawn colour count handed to the bishops).
TEST_F(PieceTest, PieceTermsScoredByHand) {
    struct Case {
        const char* fen;
        int sq, b, expected;
        const char* why;
    } cases[] = {
        // Rook a7: 13 squares, g7 and h7 covered: (Mr[13] + Mr[11]) / 2 = 5;
        // distance 7 gives 0; open file +24; seventh rank +14.
        {"7k/R7/8/8/8/8/8/K7 w - - 0 1", Sq::a7, 0, 43, "rook on the seventh rank"},
        {"k7/8/8/8/8/8/r7/7K w - - 0 1", Sq::a2, 0, -43, "black rook on the second rank"},
        // Rook a1: b1 c1 d1, only c1 safe: Mr[1] = -12; the a2 pawn in front
        // is attacked by the c3 knight and White has one pawn: -15.
        {"4k3/8/8/8/8/2n5/P7/R3K3 w - - 0 1", Sq::a1, 0, -27, "rook behind an attacked pawn"},
        {"4k3/8/8/8/8/2n5/PPPPPPP1/R3K3 w - - 0 1", Sq::a1, 0, -12, "seven pawns: no penalty"},
        // Rook d1: 7 safe squares, Mr[7] = 4; line to the d8 king past one
        // knight +12; open file +24; x-ray through d4 to d8: 2 * 4 + 15.
        {"3k4/8/8/8/3N4/8/8/3R2K1 w - - 0 1", Sq::d1, 0, 63, "x-ray through a knight to the king"},
        {"3r2k1/8/8/3n4/8/8/8/3K4 w - - 0 1", Sq::d8, 0, -63, "black x-ray to the white king"},
        // Rook d1 defended by the e1 king: 5 safe squares, Mr[5] = 3; line to
        // the d8 queen +12; open file +24; x-ray 2 * 4 + 15 for the queen.
        {"3q3k/8/8/8/3N4/8/8/3RK3 w - - 0 1", Sq::d1, 0, 62, "defended x-ray to the queen"},
        // Rook d1 attacked by the h5 bishop (-2): 8 safe squares, Mr[8] = 5;
        // the undefended d4 knight in reach +4; open file +24; x-ray 2 * 4.
        {"4k3/8/8/7b/3n4/8/8/3R2K1 w - - 0 1", Sq::d1, 0, 39, "attacked rook"},
        // Bishop b2, defended by the a1 king: 8 squares, 7 safe:
        // 8 + (15 + 12) / 2 + 1 (h8 king) + 2 (centre) + 7 + 4 (X) = 35; +1;
        // the h8 king on its diagonal +9; table +2; distance 9: -2.
        {"7k/8/8/8/8/8/1B6/K7 w - - 0 1", Sq::b2, 0, 45, "king on the long diagonal"},
        // The same with a black rook on b8 attacking it (-2); h8 is now
        // covered too: 8 + (15 + 9) / 2 + 1 + 2 + 6 + 4 = 33.
        {"1r5k/8/8/8/8/8/1B6/K7 w - - 0 1", Sq::b2, 0, 41, "attacked bishop"},
        // Bishop b2 held by its own d4 knight: c1 a3 c3, 3 + 0 + 3 = 6; +1;
        // the g7 rook behind the knight +9; x-ray e5 f6 g7: 2 * 3 + 5 for the
        // rook; table +2; distance 8: -1.
        {"6k1/6r1/8/8/3N4/8/1B6/K7 w - - 0 1", Sq::b2, 0, 28, "x-ray through its own knight to a rook"},
        // Bishop d3 (a light square) scores 45 with b = 0; the colour complex
        // adds clamp(-12 * b, -7, 7).
        {"7k/8/8/8/8/3B4/8/7K w - - 0 1", Sq::d3, 1, 38, "light bishop, blocked pawns on light"},
        {"7k/8/8/8/8/3B4/8/7K w - - 0 1", Sq::d3, -2, 52, "light bishop, blocked pawns on dark"},
        // The black bishop on the dark d6 square: the complex keeps its sign.
        {"7k/8/3b4/8/8/8/8/7K w - - 0 1", Sq::d6, 0, -45, "black bishop d6"},
        {"7k/8/3b4/8/8/8/8/7K w - - 0 1", Sq::d6, 1, -38, "black dark bishop, b = 1"},
        // Queen a1: 20 squares, 19 safe: (22 + 22) / 2 + 20 = 42; centre +2;
        // the h8 king in reach +4; distance 10: 2 * (7 - 10); open file +24.
        {"7k/8/8/8/8/8/8/Q6K w - - 0 1", Sq::a1, 0, 66, "queen on the long diagonal"},
        // Queen a1 attacked by the undefended a8 rook: s1 = 12, s3 = 13:
        // (19 + 20) / 2 + 20 = 39; centre +2; Y +4; attacked -2; -6; +24.
        {"r6k/8/8/8/8/8/8/Q6K w - - 0 1", Sq::a1, 0, 61, "attacked queen"},
        // Queen a1 behind its b2 bishop: 13 safe squares, 20 + 13; distance
        // -6; open file +24; x-ray c3 to h8: 2 * 6.
        {"7k/8/8/8/8/8/1B6/Q6K w - - 0 1", Sq::a1, 0, 63, "queen x-ray through its own bishop"},
        // Knight e5 attacked by the h8 bishop: 8 squares, 4 safe, 7 outside
        // pawn attacks: 8 + (12 + 3) / 2 + 4 + 2 * 2 + 1 (d7, f7 taken) + 4
        // (X) = 28; table +5; attacked -1; distance 3: +4.
        {"4k2b/3p1r2/8/4N3/8/8/8/4K3 w - - 0 1", Sq::e5, 0, 36, "knight forking pawn and rook"},
        // The same knight defended by d4: +1, and an outpost the d7 pawn can
        // challenge: +15.
        {"4k2b/3p1r2/8/4N3/3P4/8/8/4K3 w - - 0 1", Sq::e5, 0, 52, "defended knight"},
    };
    for (const Case& c : cases) {
        setUp(c.fen);
        int got = 0;
        switch (p.board[c.sq] & 63) {
        case BISHOP: got = bishopTerm(p, evalState, c.sq, c.b); break;
        case ROOK: got = rookTerm(p, evalState, c.sq); break;
        case QUEEN: got = queenTerm(p, evalState, c.sq); break;
        case KNIGHT: got = knightTerm(p, evalState, c.sq); break;
        default: ADD_FAILURE() << c.why;
        }
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

// The early sortie: a knight past its fourth rank while its side still holds
// a castling right and a bishop stands at home or the king has not castled.
TEST_F(PieceTest, KnightSortieBeforeCastling) {
    struct Case {
        const char* placement;
        const char* rights;
        bool castled;
        int sq, expected;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/4N3/8/8/2B1K3", "K", false, Sq::e4, -15, "rights kept, c1 bishop at home"},
        {"4k3/8/8/8/4N3/8/8/4K3", "Q", false, Sq::e4, -15, "rights kept, not castled"},
        {"4k3/8/8/8/4N3/8/8/4K3", "K", true, Sq::e4, 0, "castled, no bishop at home"},
        {"4k3/8/8/8/4N3/8/8/4KB2", "K", true, Sq::e4, -15, "castled, f1 bishop at home"},
        {"4k3/8/8/8/4N3/8/8/4K3", "k", false, Sq::e4, 0, "only Black's rights"},
        {"4k3/8/8/8/8/4N3/8/2B1K3", "K", false, Sq::e3, 0, "third rank"},
        {"2b1k3/8/8/4n3/8/8/8/4K3", "k", false, Sq::e5, 15, "black knight e5"},
        {"2b1k3/8/8/8/8/4n3/8/4K3", "kq", false, Sq::e3, 15, "black knight e3"},
        {"4k3/8/4n3/8/8/8/8/4K3", "kq", false, Sq::e6, 0, "black knight on its sixth rank"},
    };
    for (const Case& c : cases) {
        std::string placement = c.placement;
        setUp((placement + " w - - 0 1").c_str());
        int base = knightTerm(p, evalState, c.sq);
        setUp((placement + " w " + c.rights + " - 0 1").c_str());
        if (c.castled) p.castling |= WHITE_CASTLED | BLACK_CASTLED;
        EXPECT_EQ(knightTerm(p, evalState, c.sq) - base, c.expected) << c.why;
    }
}

TEST_F(PieceTest, QueenAtHomeEarlyInTheGame) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    setUp(start, 4);
    int early = queenTerm(p, evalState, Sq::d1);
    setUp(start, 11);
    EXPECT_EQ(early - queenTerm(p, evalState, Sq::d1), 10 * (12 - 4) - 10 * (12 - 11));
    setUp(start, 12);
    EXPECT_EQ(early - queenTerm(p, evalState, Sq::d1), 10 * (12 - 4));
    EXPECT_EQ(queenTerm(p, evalState, Sq::d8), -queenTerm(p, evalState, Sq::d1));
}

}  // namespace
