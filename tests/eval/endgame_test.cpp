// The endgame evaluator: drawn constellations, the bare-king mating drive,
// passed pawns by rank and king distance, the rook against two advanced
// connected pawns, the wrong-bishop draw, the lazy exits, the threat
// assessment with full piece values, the recursive call with one piece
// taken off, whole scores worked out by hand, and edited boards.
//
// Every case is also run on its colour-mirrored copy (ranks mirrored,
// colours and side to move swapped), which must score the same for the side
// to move, except where the evaluator is deliberately not a mirror image:
// - a white king and knight drive the bare black king to a corner, while a
//   black king and knight against the bare white king score -ply for White;
// - the wrong-bishop draw compares the defending king with White's least
//   advanced pawn but with Black's most advanced one (the first pawn of each
//   list);
// - the opposite-bishops pawn rule asks which side has no dark-squared
//   bishop, so with a single bishop on the board it fires only for a
//   dark-squared one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "engine/makemove.h"
#include "engine/position.h"
#include "eval/endgame.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/pawnending.h"
#include "eval/rookending.h"
#include "support/eval_support.h"

namespace {

constexpr int FULL = 32767;

class EndgameTest : public testing::Test {
protected:
    void SetUp() override {
        prepareEvaluation();
        evalContext.ply = 0;
    }
    void TearDown() override {
        evalContext.ply = 0;
        evalContext.endgamePhase = false;
    }
    void load(const char* fen) {
        setUpEvalPosition(p, fen);
        mirrorPosition(p, mirrored);
    }
    Position p;
    Position mirrored;
};

struct ScoreCase {
    const char* fen;
    int expected;  // for the side to move, full window
};

// Scores of the side to move that both the position and its mirror must get.
void expectScores(Position& p, Position& mirrored, const ScoreCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        setUpEvalPosition(p, cases[i].fen);
        mirrorPosition(p, mirrored);
        EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), cases[i].expected) << cases[i].fen;
        EXPECT_EQ(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), cases[i].expected) << "mirror of " << cases[i].fen;
    }
}

TEST_F(EndgameTest, DrawnConstellationsScoreZero) {
    const ScoreCase cases[] = {
        // King and two knights against the king, either side to move.
        {"8/8/8/4k3/8/8/8/1N2K1N1 w - - 0 1", 0},
        {"8/8/8/4k3/8/8/8/1N2K1N1 b - - 0 1", 0},
        // Rook and minor against rook, no pawns, neither king on the edge.
        {"8/8/3k4/8/8/3K4/8/R5rN w - - 0 1", 0},
        {"8/8/3k4/8/8/3K4/8/R5rB b - - 0 1", 0},
        // Knight and rook pawn: the white king shut in on h8 in front of its
        // pawn, the black king two squares away on the knight's colour with
        // White to move.
        {"5k1K/7P/8/8/8/8/8/N7 w - - 0 1", 0},
        // Bishop and h-pawn with the light-squared bishop, which does not
        // control h8, and the black king in the corner; also with a black
        // pawn on the fifth rank.
        {"7k/8/8/8/8/8/7P/3K1B2 w - - 0 1", 0},
        {"7k/8/8/8/8/8/7P/3K1B2 b - - 0 1", 0},
        {"7k/8/8/p7/8/8/7P/3K1B2 w - - 0 1", 0},
        // Opposite bishops, five pieces: the white bishop watches b1 below
        // the black b-pawn.
        {"4k3/8/8/2b5/1p6/3B4/8/4K3 w - - 0 1", 0},
        // Rook and bishop without pawns against rook and two pawns on one
        // wing, material and terms within 79 for Black: m = 135, E = 60
        // (minor against pawns) - 24 (the two passed pawns, 12 each) - 200
        // (pawns against none) = -164, m + E = -29.
        {"7r/5pp1/5k2/8/8/3K4/8/R1B5 w - - 0 1", 0},
        {"7r/5pp1/5k2/8/8/3K4/8/R1B5 b - - 0 1", 0},
    };
    expectScores(p, mirrored, cases, std::size(cases));
}

TEST_F(EndgameTest, NearMissesOfTheDrawsAreNotZero) {
    const char* fens[] = {
        // Rook and knight against rook with the white king on the edge.
        "8/8/3k4/8/8/8/8/R2K2rN w - - 0 1",
        // The knight-pawn corner with Black to move.
        "5k1K/7P/8/8/8/8/8/N7 b - - 0 1",
        // A dark-squared bishop controls h8: bishop and h-pawn win.
        "7k/8/8/8/8/8/7P/3K2B1 w - - 0 1",
        // The black king is not nearer to h8 than the h7 pawn.
        "5k2/7P/8/8/8/8/8/3K1B2 w - - 0 1",
        // Opposite bishops, but the white bishop on f3 watches no square
        // below the b-pawn.
        "4k3/8/8/2b5/1p6/5B2/8/4K3 w - - 0 1",
        // A third black pawn: m + E = 35 - 176 = -141 is below -79.
        "7r/5ppp/5k2/8/8/3K4/8/R1B5 w - - 0 1",
        // The black king on the edge.
        "7r/5pp1/8/7k/8/3K4/8/R1B5 w - - 0 1",
    };
    for (const char* fen : fens) {
        load(fen);
        EXPECT_NE(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0) << fen;
        EXPECT_NE(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 0) << "mirror of " << fen;
    }
}

TEST_F(EndgameTest, DrawsThatAreNotMirrorImages) {
    // Two white h-pawns: White's first pawn is h2, six squares from h8, so the
    // black king at distance 2 counts as nearer. Mirrored, Black's first pawn
    // is its most advanced one, on h2, one square from h1: no draw.
    load("5k2/7P/8/8/8/8/7P/3K1B2 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0);
    EXPECT_NE(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 0);

    // A dark-squared black bishop watches b6, ahead of White's b-pawn: the
    // five-piece rule fires although White has no bishop at all. Mirrored,
    // the bishop is light-squared and the rule does not apply.
    load("6k1/2p5/8/8/3b4/8/1P6/7K w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0);
    EXPECT_NE(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 0);
}

TEST_F(EndgameTest, MinorPiecesWithoutPawnsScoreThePly) {
    // King and bishop against king: 0 at the root, +ply for White deeper.
    load("8/8/8/4k3/8/8/8/2B1K3 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0);
    evalContext.ply = 3;
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 3);
    EXPECT_EQ(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 3);
    giveMove(p, BLACK);
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), -3);

    // Knight against bishop, equal material: m is not above 0, so -ply for
    // White.
    evalContext.ply = 2;
    load("8/8/8/4k3/2b5/8/8/2N1K3 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), -2);
    EXPECT_EQ(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 2);

    // Black's king and knight against the bare white king: -ply for White.
    load("7K/8/8/8/3k4/2n5/8/8 b - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 2);
    evalContext.ply = 0;
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0);
}

TEST_F(EndgameTest, WhiteKnightDrivesTheBareKing) {
    // White Kd4 Nc3 against Kh8. Drive: corner h8 (0), target f6 at blended
    // distance 3 from d4: -30. Knight: +8 (a wing without pawns) + 5 (square
    // table) + 8 (safe squares) + 16 (squares free of pawn attacks) = 37.
    // Kings: n = 3, w = 2: 2 * 20 - 2 * (-30) = 100. E = 107, m = 335.
    load("7k/8/8/8/3K4/2N5/8/8 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 442);
    giveMove(p, BLACK);
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), -442);
    // The mirror is Black's knight against the bare white king: -ply.
    EXPECT_EQ(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), 0);
}

TEST_F(EndgameTest, RookDrivesTheBareKing) {
    // White Kc3 Rh1 against Ka8. Drive: corner a8 (0), target c6 at 3: -30.
    // Rook: 14 squares + 2 * Mr[14] (10) - 2 * 3 = 18. Kings: 2 * 10 + 60 = 80.
    // E = 68, m = 560.
    const ScoreCase cases[] = {
        {"k7/8/8/8/8/2K5/8/7R w - - 0 1", 628},
        {"k7/8/8/8/8/2K5/8/7R b - - 0 1", -628},
    };
    expectScores(p, mirrored, cases, std::size(cases));
}

TEST_F(EndgameTest, WholeScoresByHand) {
    const ScoreCase cases[] = {
        // Knight behind its pawn, the black king nearer to the pawn: +200.
        // Pawn d5 29, pawns against none +200, knight e3 2 + 8 + 4 + 7 + 14 =
        // 35, kings 2 * (-30) - 2 * (-5) = -50: E = 414, m = 435.
        {"8/3k4/8/3P4/8/4N3/8/K7 w - - 0 1", 849},
        {"8/3k4/8/3P4/8/4N3/8/K7 b - - 0 1", -849},
        // The knight in front of it: -200, knight c7 2 + 8 + 0 + 3 + 10 = 23:
        // E = 2. With Black to move the king takes the loose knight: 335 +
        // m (-435) - E before the threats (29).
        {"8/2Nk4/8/3P4/8/8/8/K7 w - - 0 1", 437},
        {"8/2Nk4/8/3P4/8/8/8/K7 b - - 0 1", -129},
        // Opposite bishops with nothing but pawns beside them: pawns 12 + 12,
        // pawns against none +200, bishop h1 2 - 8 - 15 + 7 + 12 + 14 = 12,
        // bishop a7 2 - 8 - 5 + 7 + 12 + 14 = 22, kings 0: E = 214, m = 200,
        // x = 414, reduced by 80 % held to 150.
        {"7k/b7/8/8/8/8/PP6/K6B w - - 0 1", 264},
        {"7k/b7/8/8/8/8/PP6/K6B b - - 0 1", -264},
        // The same with a black g-pawn: pawns 12 + 12 + 3, bishop h1 29 and
        // bishop a7 39 (both wings hold pawns), kings 0: E = 17, m = 100,
        // x = 117 reduced by 80 % (93).
        {"7k/b5p1/8/8/8/8/PP6/K6B w - - 0 1", 24},
        {"7k/b5p1/8/8/8/8/PP6/K6B b - - 0 1", -24},
        // A black knight beside them: knight e8 6 - 8 - 25 + 3 + 6 = -18, E =
        // 35, m = -235, x = -200 reduced by 35 % (70).
        {"4n2k/b5p1/8/8/8/8/PP6/K6B w - - 0 1", -130},
        {"4n2k/b5p1/8/8/8/8/PP6/K6B b - - 0 1", 130},
        // The free pawn on the seventh rank with White to move: pawn d7 92,
        // knight and pawn +200, pawns against none +200, free pawn +300,
        // knight e5 2 + 8 + 5 + 7 + 14 = 36, kings 0: E = 828, m = 435.
        {"7k/3P4/8/4N3/8/8/8/K7 w - - 0 1", 1263},
        {"7k/3P4/8/4N3/8/8/8/K7 b - - 0 1", -963},
        // Two bishops against the bare king get no mating drive: pair +20,
        // each bishop -8 - 15 + 7 + 12 + 14 = 10, kings 0: E = 40, m = 670.
        {"k7/8/8/8/8/8/8/BB5K w - - 0 1", 710},
        {"k7/8/8/8/8/8/8/BB5K b - - 0 1", -710},
        // Bishop against knight with White's doubled e-pawn blocked by e5 and
        // the bishop off the pawn's colour: -45. Pawns -15 - 25 + 13, bishop
        // a3 3 - 8 - 5 + 7 + 12 + 14 = 23 and colour complex +7 (b = 1),
        // knight a8 6 + 8 - 40 + 2 + 4 = -20, kings 0: E = -22, m = 100.
        {"n6k/8/8/4p3/4P3/B3P3/8/7K w - - 0 1", 78},
        {"n6k/8/8/4p3/4P3/B3P3/8/7K b - - 0 1", -78},
        // Blocked further up, on e6: -20. Pawns -15 - 25 + 15, bishop 23, no
        // colour complex (b = 0), knight -20: E = -2.
        {"n6k/8/4p3/8/4P3/B3P3/8/7K w - - 0 1", 98},
        {"n6k/8/4p3/8/4P3/B3P3/8/7K b - - 0 1", -98},
    };
    expectScores(p, mirrored, cases, std::size(cases));
}

TEST_F(EndgameTest, MatingDriveTerm) {
    const ScoreCase cases[] = {
        // Bare black king e5: nearest corner h8 (4), white king c3 to f6 (4).
        {"8/8/8/4k3/8/2K5/8/7R w - - 0 1", -160},
        // b2: corner a1 (1), e4 to c3 (2).
        {"8/8/8/8/4K3/8/1k6/7R w - - 0 1", -50},
        // g7: corner h8 (1), e5 to f6 (1).
        {"8/6k1/8/4K3/8/8/8/R7 w - - 0 1", -40},
        // In the corner with the white king on the target square.
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 0},
        // The bare white king on h1, Black's king d4 two from f3.
        {"8/8/8/8/3k4/8/8/r6K w - - 0 1", 20},
    };
    for (const ScoreCase& c : cases) {
        load(c.fen);
        EXPECT_EQ(matingDriveTerm(p), c.expected) << c.fen;
        EXPECT_EQ(matingDriveTerm(mirrored), -c.expected) << "mirror of " << c.fen;
    }
}

TEST_F(EndgameTest, PassedPawnsByRankAndKingDistance) {
    const ScoreCase cases[] = {
        // e4: base 5, isolated -15, passed 5 + 7 * 3.
        {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", 16},
        // e5: 11 - 15 + 5 + 28; the black king is nearer to e8.
        {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", 29},
        // The white king on e6 escorts it: + 4 * 40 without rooks ...
        {"8/8/4K3/4P3/8/8/8/k7 w - - 0 1", 189},
        // ... and + 4 * 20 with a rook on the board.
        {"8/8/4K3/4P3/8/8/8/k6r w - - 0 1", 109},
        // e7 with the white king on d6: 60 - 15 + 5 + 42 + 6 * 40.
        {"8/4P3/3K4/8/8/8/8/k7 w - - 0 1", 332},
        // e6 with both kings three from e8: equal distance counts.
        {"8/8/2K1P1k1/8/8/8/8/8 w - - 0 1", 255},
        // The white king one step farther (b6, distance 4): no bonus.
        {"8/8/1K2P1k1/8/8/8/8/8 w - - 0 1", 55},
        // Blocked on the file: the white pawn's base is halved (5), both
        // isolated, neither passed: -10 + 15.
        {"4k3/4p3/8/4P3/8/8/8/4K3 w - - 0 1", 5},
        // Doubled: the front pawn pays 12: 16 + (11 - 12 - 15 + 33).
        {"4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1", 33},
        // Side by side: neither isolated, 31 each.
        {"4k3/8/8/8/3PP3/8/8/4K3 w - - 0 1", 62},
    };
    for (const ScoreCase& c : cases) {
        load(c.fen);
        EXPECT_EQ(endgamePawnTerms(p), c.expected) << c.fen;
        EXPECT_EQ(endgamePawnTerms(mirrored), -c.expected) << "mirror of " << c.fen;
    }
}

TEST_F(EndgameTest, KingTerms) {
    const ScoreCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        // n = 3, w = 2: 2 * (-5) - 2 * (-30), +50 for the pawn in the box.
        {"8/4K3/3P4/8/8/8/8/k7 w - - 0 1", 100},
        // The box reaches two files and two ranks: c6 from e8 counts, b6 not.
        {"4K3/8/2P5/8/8/8/8/k7 w - - 0 1", 80},
        {"4K3/8/1P6/8/8/8/8/k7 w - - 0 1", 30},
        // n = 5 keeps w = 2; n = 6 makes it 1.
        {"4k3/8/8/8/3K4/8/PPP5/8 w - - 0 1", 70},
        {"4k3/8/8/8/3K4/8/PPPP4/8 w - - 0 1", 35},
    };
    for (const ScoreCase& c : cases) {
        load(c.fen);
        EXPECT_EQ(endgameKingTerms(p), c.expected) << c.fen;
        EXPECT_EQ(endgameKingTerms(mirrored), -c.expected) << "mirror of " << c.fen;
    }
}

TEST_F(EndgameTest, PieceTerms) {
    struct Case {
        const char* fen;
        int blocked;
        int expected;
    };
    const Case cases[] = {
        // Rook a1 behind its passed a6 pawn: 9 squares + 2 * Mr[9] (10) - 2 * 4
        // + 25.
        {"6k1/8/P7/8/8/8/8/R5K1 w - - 0 1", 0, 36},
        // Rook a8 in front of its a7 pawn: 6 + 2 * Mr[6] (8) - 8 + 4 (it
        // reaches the king) - 30.
        {"R5k1/P7/8/8/8/8/8/6K1 w - - 0 1", 0, -20},
        // Rook d1 on an open file with twelve pawns on the board: 12 squares
        // + 2 * Mr[11] (10) - 2 * 15 + 2 * 7 (its file) + 24 (open) + 8 * 3
        // (file distance to the king, no minor or queen on the board).
        {"6k1/ppp2ppp/8/8/8/8/PPP2PPP/3R2K1 w - - 0 1", 0, 54},
        // Rook c1 on a half-open file hitting the loose c7 pawn: 11 + 10 - 28
        // + 4 (reaches a loose piece) + 2 * 6 + 10.
        {"6k1/ppp2ppp/8/8/8/8/PP3PPP/2R3K1 w - - 0 1", 0, 19},
        // Two rooks: the one on the seventh gets 10 more: (14 + 10 - 8 + 10)
        // + (12 + 10 - 8).
        {"6k1/R7/8/8/8/8/8/1R4K1 w - - 0 1", 0, 40},
        // Rook d8 behind Black's passed d3 pawn: 11 + 10 - 8 + 4 + 25.
        {"3R2k1/8/8/8/8/3p4/8/6K1 w - - 0 1", 0, 42},
        // Knight c3 with pawns on both wings: 4 - 8 + 5 + 7 + 14.
        {"6k1/8/8/8/8/2N5/P6P/6K1 w - - 0 1", 0, 22},
        // Knight c3 hitting the rook d5: 8 + 5 + 6 + 16 + 2 + 4 = 41, less the
        // rook's 14 + 10 - 8 = 16.
        {"6k1/8/8/3r4/8/2N5/8/6K1 w - - 0 1", 0, 25},
        // Bishop c1 with pawns on both wings: 2 + 8 - 25 + 7 + 12 + 14.
        {"6k1/8/8/8/8/8/P6P/2B3K1 w - - 0 1", 0, 18},
        // Queen a1: 19 squares + Mq[19] (22).
        {"6k1/8/8/8/8/8/8/Q5K1 w - - 0 1", 0, 41},
        // Bishop c1: -8 (a wing without pawns) - 25 (square table) + 7
        // (safe squares) + Mb[7] (12) + 2 * 7 = 0; on a dark square the
        // colour complex adds 12 * b, held within 7.
        {"6k1/8/8/8/8/8/8/2B3K1 w - - 0 1", 0, 0},
        {"6k1/8/8/8/8/8/8/2B3K1 w - - 0 1", 3, 7},
        {"6k1/8/8/8/8/8/8/2B3K1 w - - 0 1", -1, -7},
    };
    for (const Case& c : cases) {
        load(c.fen);
        buildEndgameAttackMaps(p, evalState);
        EXPECT_EQ(endgamePieceTerms(p, evalState, c.blocked, leadingPassedPawn(p, evalState)), c.expected) << c.fen;
        buildEndgameAttackMaps(mirrored, evalState);
        EXPECT_EQ(endgamePieceTerms(mirrored, evalState, c.blocked, leadingPassedPawn(mirrored, evalState)),
                  -c.expected)
            << "mirror of " << c.fen;
    }
}

TEST_F(EndgameTest, LeadingPassedPawn) {
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        // Only with rooks on the board.
        {"6k1/8/P7/8/8/8/8/6K1 w - - 0 1", -1},
        {"6k1/8/P7/8/8/8/8/R5K1 w - - 0 1", Sq::a6},
        // White's pawns need rank 5: a4 does not count, Black's d3 does.
        {"6k1/8/8/8/P7/3p4/8/R5K1 w - - 0 1", Sq::d3},
        // Equal advancement keeps White's; the earlier file keeps a tie.
        {"6k1/8/P6P/8/8/3p4/8/R5K1 w - - 0 1", Sq::a6},
        // Black's must be strictly further: d2 (6) beats a6 (5).
        {"6k1/8/P7/8/8/8/3p4/R5K1 w - - 0 1", Sq::d2},
        // A blocked pawn is not passed.
        {"6k1/p7/P7/8/8/8/8/R5K1 w - - 0 1", -1},
    };
    for (const Case& c : cases) {
        load(c.fen);
        buildEndgameAttackMaps(p, evalState);
        EXPECT_EQ(leadingPassedPawn(p, evalState), c.expected) << c.fen;
    }
}

TEST_F(EndgameTest, RookAgainstTwoAdvancedConnectedPawns) {
    // m = 3200 - 3560 = -360; the pawns win: m + 700 = 340 for White.
    const ScoreCase cases[] = {
        {"8/8/5PP1/8/8/2K5/k7/1r6 w - - 0 1", 340},
        {"8/8/5PP1/8/8/2K5/k7/1r6 b - - 0 1", -340},
        // A black pawn on h5 is not ahead of the pawns: m = -460.
        {"8/8/5PP1/7p/8/2K5/k7/1r6 w - - 0 1", 240},
        // The king is far enough from one of the two promotion squares: d8
        // is two from f8 but three from g8.
        {"3k4/8/5PP1/8/8/2K5/8/1r6 w - - 0 1", 340},
        // b6 and c6 with the king on e7: three from b8, two from c8.
        {"8/4k3/1PP5/8/8/2K5/8/6r1 w - - 0 1", 340},
        // f6 and g7: rank indices 5 + 6 also reach ten.
        {"8/6P1/5P2/8/8/2K5/k7/1r6 w - - 0 1", 340},
    };
    expectScores(p, mirrored, cases, std::size(cases));

    const char* noRace[] = {
        // The black king on e7 is within two of both f8 and g8.
        "8/4k3/5PP1/8/8/2K5/8/1r6 w - - 0 1",
        // A black pawn on e7 stands ahead of the f-pawn.
        "8/4p3/5PP1/8/8/2K5/k7/1r6 w - - 0 1",
        // f5 and g5: rank indices 4 + 4 fall short of ten.
        "8/8/8/5PP1/8/2K5/k7/1r6 w - - 0 1",
        // A white knight beside the pawns.
        "8/8/5PP1/8/8/2K5/k7/1r4N1 w - - 0 1",
    };
    for (const char* fen : noRace) {
        load(fen);
        int m = p.material[WHITE] - p.material[BLACK];
        EXPECT_NE(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), m + 700) << fen;
        EXPECT_NE(evaluateEndgame(evalContext, mirrored, -FULL, FULL, evalState), m + 700) << "mirror of " << fen;
    }
}

TEST_F(EndgameTest, ThreatAssessmentCountsWholePieces) {
    const ScoreCase cases[] = {
        // An undefended black knight under the white rook: 335 + m (225).
        {"n6k/8/8/8/R7/8/8/4K3 w - - 0 1", 560},
        // In check from an undefended rook that White attacks: 560 + m (-335).
        {"4r2R/8/8/8/8/1n6/8/k3K3 w - - 0 1", 225},
        // An undefended pawn counts 100: 100 + m (460) + E (-205: the a6
        // pawn -5, pawns against none -200).
        {"4k3/8/p7/8/R7/8/8/4K3 w - - 0 1", 355},
        // A defended queen attacked by a pawn: m + 800 = -920 + 800.
        {"8/8/4k3/4q3/3P4/8/8/K7 w - - 0 1", -120},
        // ... by a knight: m + 600 = -685 + 600.
        {"8/8/4k3/4q3/8/3N4/8/7K w - - 0 1", -85},
        // ... by a rook: m + 400 = -460 + 400.
        {"8/8/4k3/4q3/8/8/8/4R2K w - - 0 1", -60},
        // A defended knight attacked by a pawn: m rises by 200 and the
        // evaluation goes on. Pawns 5 + 3, knight e4 4 + 8 + 5 + 8 + 16 = 41,
        // kings 2 * (-30) - 2 * 20: E = -133, m = -335 + 200. White's pawn
        // taken off leaves a position that is not drawn.
        {"8/7p/8/3k4/4n3/3P4/8/K7 w - - 0 1", -268},
        // With Black to move nothing is adjusted: 133 + 335.
        {"8/7p/8/3k4/4n3/3P4/8/K7 b - - 0 1", 468},
    };
    expectScores(p, mirrored, cases, std::size(cases));
}

TEST_F(EndgameTest, LazyExits) {
    // King and queen against king: m = 1020.
    load("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -100, 100, evalState), 1020);
    EXPECT_FALSE(evalState.attackMapsValid);
    // The first exit fires from beta + 600 on, and below alpha - 600.
    evaluateEndgame(evalContext, p, 419, 420, evalState);
    EXPECT_FALSE(evalState.attackMapsValid);
    evaluateEndgame(evalContext, p, 420, 421, evalState);
    EXPECT_TRUE(evalState.attackMapsValid);
    giveMove(p, BLACK);
    evaluateEndgame(evalContext, p, -420, -419, evalState);
    EXPECT_TRUE(evalState.attackMapsValid);
    EXPECT_EQ(evaluateEndgame(evalContext, p, -419, -418, evalState), -1020);
    EXPECT_FALSE(evalState.attackMapsValid);

    // The second exit: knight against bare king, m = 335 and the drive -30
    // before the piece terms, x = 305; the whole score is 442.
    load("7k/8/8/8/3K4/2N5/8/8 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, 0, 100, evalState), 305);
    EXPECT_EQ(evaluateEndgame(evalContext, p, 213, 214, evalState), 305);
    EXPECT_EQ(evaluateEndgame(evalContext, p, 214, 215, evalState), 442);
    EXPECT_TRUE(evalState.attackMapsValid);
    giveMove(p, BLACK);
    EXPECT_EQ(evaluateEndgame(evalContext, p, -100, 0, evalState), -305);
}

TEST_F(EndgameTest, RecursionWithTheLastPieceTakenOff) {
    // Bishop against pawn. Without the pawn, king and bishop against king
    // score the ply, so at the root the position is a draw. Deeper in the
    // tree the recursive result is not 0 and the score stands: pawn a6 -5,
    // pawns against none -200, bishop c1 1 - 8 - 25 + 7 + Mb[7] (12) + 14 = 1,
    // kings 2 * 20 + 60 = 100; E = -104, m = 235.
    const ScoreCase atRoot[] = {
        {"7k/8/p7/8/3K4/8/8/2B5 w - - 0 1", 0},
        {"7k/8/p7/8/3K4/8/8/2B5 b - - 0 1", 0},
    };
    expectScores(p, mirrored, atRoot, std::size(atRoot));
    evalContext.ply = 2;
    const ScoreCase deeper[] = {
        {"7k/8/p7/8/3K4/8/8/2B5 w - - 0 1", 131},
        {"7k/8/p7/8/3K4/8/8/2B5 b - - 0 1", -131},
    };
    expectScores(p, mirrored, deeper, std::size(deeper));

    // The maps left behind describe the position itself, not the one with
    // the pawn taken off.
    evalContext.ply = 0;
    load("7k/8/p7/8/3K4/8/8/2B5 w - - 0 1");
    ASSERT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), 0);
    EXPECT_TRUE(evalState.attackMapsValid);
    EXPECT_EQ(evalState.pawnAttackMap[BLACK], squareBit(Sq::b5));
    EXPECT_EQ(evalState.mostAdvancedPawn[BLACK][0], Sq::a6);
}

TEST_F(EndgameTest, PawnAndRookEndingsAreHandedOn) {
    load("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), evaluatePawnEnding(evalContext, p, -FULL, FULL, evalState));
    load("4k3/4r3/8/8/4P3/8/8/4KR2 b - - 0 1");
    EXPECT_EQ(evaluateEndgame(evalContext, p, -FULL, FULL, evalState), evaluateRookEnding(p, -FULL, FULL, evalState));
}

TEST_F(EndgameTest, StaticScoreUsesTheEndgameEvaluatorInTheEndgamePhase) {
    load("8/8/8/4k3/8/8/8/1N2K1N1 w - - 0 1");
    EXPECT_NE(staticScore(evalContext, p), 0);
    evalContext.endgamePhase = true;
    EXPECT_EQ(staticScore(evalContext, p), 0);
    // Black to move: the evaluator's -340 turned to White's view.
    load("8/8/5PP1/8/8/2K5/k7/1r6 b - - 0 1");
    EXPECT_EQ(staticScore(evalContext, p), 340);
}

TEST_F(EndgameTest, EditedBoardsStayInBounds) {
    // Boards no game reaches: no kings, several kings, pawns on the first
    // and last ranks, a side with one piece that is not a king, a full
    // board. The evaluator must read only inside its tables (the sanitizer
    // build checks) and give a bounded score.
    const char* fens[] = {
        "NNNNNNNN/bbbbbbbb/NNNNNNNN/bbbbbbbb/QQQQQQQQ/rrrrrrrr/PPPPPPPP/pppppppp w - - 0 1",
        "P6k/8/8/8/8/8/8/K6p w - - 0 1",
        "PPPPPPPP/8/8/3N4/8/8/8/pppppppp w - - 0 1",
        "8/8/8/3q4/8/8/8/4K3 w - - 0 1",
        "8/8/8/3N4/8/8/8/8 w - - 0 1",
        "b7/8/8/8/8/8/8/7B w - - 0 1",
        "KKKKKKKK/8/8/3r4/8/8/8/kkkkkkkk w - - 0 1",
        "R6r/8/8/8/8/8/8/8 w - - 0 1",
        "8/8/5PP1/8/8/8/8/1r6 w - - 0 1",
        "5k1K/7P/8/8/8/8/8/N7 w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",
    };
    for (const char* fen : fens) {
        load(fen);
        for (int side = WHITE; side <= BLACK; side++) {
            for (Position* q : {&p, &mirrored}) {
                giveMove(*q, side);
                for (int ply : {0, 5}) {
                    evalContext.ply = ply;
                    int full = evaluateEndgame(evalContext, *q, -FULL, FULL, evalState);
                    int narrow = evaluateEndgame(evalContext, *q, -1, 0, evalState);
                    EXPECT_LT(std::abs(full), 200000) << fen;
                    EXPECT_LT(std::abs(narrow), 200000) << fen;
                }
            }
        }
    }
}

}  // namespace
