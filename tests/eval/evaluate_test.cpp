// The frame of the full evaluator: lazy exits, the threat assessment with its
// early returns and multi-threat penalty, the opening and balance terms, the
// opposite-coloured bishops, and whole scores computed by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/mode.h"
#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/kingsafety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/evalcontext.h"
#include "support/eval_support.h"

namespace {

constexpr int FULL = 32767;

class EvaluateTest : public testing::Test {
protected:
    void SetUp() override { prepareEvaluation(); }
    void TearDown() override {
        evalContext.iterationDepth = 0;
        evalContext.endgamePhase = false;
    }
    Position p;
};

// White's point of view sum of the terms that join the partial score.
int earlyTerms(const Position& p) {
    BalanceTerms b = balanceTerms(p);
    return centrePawnTerm(evalContext, p) + kingProximityTerm(p) + castledKingBishopTerm(p) +
           computePawnStructure(p.pawns[WHITE], p.pawns[BLACK]) + b.bishopPair + b.minorImbalance;
}

int materialForMover(const Position& p) {
    int m = p.material[WHITE] - p.material[BLACK];
    return p.sideToMove == WHITE ? m : -m;
}

// Evaluates with a null window placed so that the second lazy exit returns
// the partial score when it equals `expected`, while the first lazy exit
// cannot fire.
int partialScore(const Position& p, int expected) {
    int m = materialForMover(p);
    int result;
    if (m >= expected - 292 && m < expected + 109) {
        int beta = expected - 91;
        result = evaluate(evalContext, p, beta - 1, beta, evalState);
    } else {
        int alpha = expected + 91;
        result = evaluate(evalContext, p, alpha, alpha + 1, evalState);
    }
    EXPECT_TRUE(evalState.attackMapsValid) << "the first lazy exit fired";
    return result;
}

TEST_F(EvaluateTest, FirstLazyExitReturnsMaterialOutsideTheWindowByTwoHundred) {
    setUpEvalPosition(p, "6k1/8/8/8/8/8/8/R5K1 w - - 0 1");  // White a rook up: m = 560
    struct Case {
        int alpha, beta;
        bool lazy;
    } cases[] = {
        {761, 762, true},    // 560 < 761 - 200
        {760, 761, false},   // 560 = 760 - 200 is not below
        {359, 360, true},    // 560 >= 360 + 200
        {360, 361, false},
        {-FULL, FULL, false},
    };
    for (const Case& c : cases) {
        int score = evaluate(evalContext, p, c.alpha, c.beta, evalState);
        EXPECT_EQ(!evalState.attackMapsValid, c.lazy) << c.alpha << " " << c.beta;
        if (c.lazy) {
            EXPECT_EQ(score, 560) << c.alpha << " " << c.beta;
        }
    }
    // Black to move sees the material from its side.
    setUpEvalPosition(p, "6k1/8/8/8/8/8/8/R5K1 b - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -359, -358, evalState), -560);
    EXPECT_FALSE(evalState.attackMapsValid);
}

TEST_F(EvaluateTest, StartPositionIsLevelAndNeverLazyForAWindowHoldingZero) {
    setUpPosition(p, true);
    updateOutOfOpening(evalContext, p);
    EXPECT_EQ(p.material[WHITE], 7280);
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 0);
    EXPECT_EQ(evaluate(evalContext, p, -1, 1, evalState), 0);
    EXPECT_TRUE(evalState.attackMapsValid);
    EXPECT_EQ(evaluate(evalContext, p, -199, 0, evalState), 0);
    EXPECT_TRUE(evalState.attackMapsValid);
}

TEST_F(EvaluateTest, SecondLazyExitReturnsThePartialScore) {
    // Quiet position: nothing hangs, no threats. Partial = m + early terms.
    setUpEvalPosition(p, "6k1/5ppp/8/8/3P4/8/5PPP/1N4K1 w - - 0 1");
    int expected = materialForMover(p) + earlyTerms(p);
    EXPECT_EQ(partialScore(p, expected), expected);
    // The same position with the full window adds the piece terms.
    int full = evaluate(evalContext, p, -FULL, FULL, evalState);
    EXPECT_NE(full, expected);
    // Exactly 90 outside the window is not yet lazy, on either side.
    EXPECT_EQ(evaluate(evalContext, p, expected - 91, expected - 90, evalState), full);
    EXPECT_EQ(evaluate(evalContext, p, expected + 90, expected + 91, evalState), full);
    EXPECT_EQ(evaluate(evalContext, p, expected + 91, expected + 92, evalState), expected);
    EXPECT_TRUE(evalState.attackMapsValid);
}

// Early returns of the threat assessment carry material only.
TEST_F(EvaluateTest, ThreatAssessmentEarlyReturns) {
    struct Case {
        const char* fen;
        int expected;
        const char* what;
    } cases[] = {
        // m = 3100 - 4120 = -1020; a defended queen attacked by a pawn.
        {"6k1/8/4p3/3q4/4P3/8/8/6K1 w - - 0 1", -1020 + 800, "queen attacked by a pawn"},
        // m = 3335 - 4120 = -785; a defended queen attacked by a knight.
        {"6k1/8/4p3/3q4/8/4N3/8/6K1 w - - 0 1", -785 + 600, "queen attacked by a knight"},
        // m = 3100 - 3660 = -560; a defended rook attacked by a pawn.
        {"6k1/8/4p3/3r4/4P3/8/8/6K1 w - - 0 1", -560 + 400, "rook attacked by a pawn"},
        // m = 3560 - 4120 = -560; the queen attacked by a rook.
        {"6k1/8/4p3/3q4/8/8/8/3R2K1 w - - 0 1", -560 + 400, "queen attacked by a rook"},
        // In check by a defended rook that also attacks the undefended queen:
        // queen and king hang, p = 900, m - 225 at once. m = 4020 - 3660 = 360.
        {"6k1/8/8/7p/1Q4r1/8/8/6K1 w - - 0 1", 360 - 225, "p = 900"},
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), c.expected) << c.what;
    }
}

TEST_F(EvaluateTest, HangingEnemyPieceEndsTheEvaluation) {
    // Rooks on d1 and d8 attack each other, both undefended: White's best
    // capture is worth 560 / 4 = 140, and White has one hanging piece.
    setUpEvalPosition(p, "3r2k1/8/8/8/8/8/8/3R2K1 w - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 140 + 0 - 4 * 1 + earlyTerms(p));
    // Black to move: the same from Black's side.
    setUpEvalPosition(p, "3r2k1/8/8/8/8/8/8/3R2K1 b - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 140 + 0 - 4 * 1 - earlyTerms(p));

    // In check by an undefended knight that the g2 pawn can take: 335 / 4 = 83;
    // the white king counts as hanging (attacked, not defended).
    setUpEvalPosition(p, "6k1/8/8/8/8/5n2/6P1/6K1 w - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 83 + (3100 - 3335) - 4 * 1 + earlyTerms(p));
}

TEST_F(EvaluateTest, MinorPieceAttackedByPawnAddsTwoHundredAndGoesOn) {
    // A defended black knight on d5 attacked by the e4 pawn; nothing hangs.
    setUpEvalPosition(p, "6k1/8/4p3/3n4/4P3/8/8/6K1 w - - 0 1");
    int expected = (3100 - 3435) + 200 + earlyTerms(p);
    EXPECT_EQ(partialScore(p, expected), expected);
}

TEST_F(EvaluateTest, TwoUndefendedRooksForkedByAKnightCostAQuarterOfFiveHundred) {
    // Rooks on a4 and e2 attacked by the c3 knight: p = 500, m - 125, two
    // hanging pieces. m = 4120 - 3335 = 785.
    setUpEvalPosition(p, "7k/8/8/8/R7/2n5/4R3/7K w - - 0 1");
    int expected = 785 - 125 - 4 * 2 + earlyTerms(p);
    EXPECT_EQ(partialScore(p, expected), expected);
}

// Every branch of the multi-threat penalty: the partial score is
// m - p / 4 - 4 * Hus + early terms, with m the plain material difference
// (White to move; no early return and no +200 for a threat of White's).
TEST_F(EvaluateTest, MultiThreatPenaltyBranches) {
    struct Case {
        const char* fen;
        int m, p, hanging;
        const char* why;
    } cases[] = {
        // Knights c3 and e3, defended by pawns, both attacked by the d4 pawn.
        {"6k1/8/8/8/3p4/2N1N3/1P3P2/6K1 w - - 0 1", 770, 200, 0, "two pieces attacked by a pawn"},
        // Rooks a4 and e2 defended (b3 pawn, f1 king), forked by the c3 knight.
        {"7k/8/8/8/R7/1Pn5/4R3/5K2 w - - 0 1", 885, 200, 0, "fork of two defended rooks"},
        // The c1 rook checks the undefended king and attacks the queen that
        // the b3 knight defends; the hanging a3 bishop does not give check.
        {"6k1/8/8/8/8/bN6/8/Q1r1K3 w - - 0 1", 460, 400, 1, "rook against king and defended queen"},
        // The e5 queen checks the king (defended by the d1 rook or the g2
        // knight) and attacks one undefended piece.
        {"7k/8/8/N3q3/8/8/8/3RK3 w - - 0 1", -125, 300, 1, "queen against king and a knight"},
        {"7k/8/8/P3q3/8/8/8/3RK3 w - - 0 1", -360, 100, 1, "queen against king and a pawn"},
        {"7k/8/8/4q3/8/8/6N1/R3K3 w - - 0 1", -125, 500, 1, "queen against king and a rook"},
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        ASSERT_EQ(materialForMover(p), c.m) << c.why;
        int expected = c.m - c.p / 4 - 4 * c.hanging + earlyTerms(p);
        EXPECT_EQ(partialScore(p, expected), expected) << c.why;
    }
}

TEST_F(EvaluateTest, KingProximity) {
    struct Case {
        const char* fen;
        int expected;
    } cases[] = {
        {"6k1/6QN/8/8/8/8/6n1/6K1 w - - 0 1", 5 * (2 - 1)},  // Qg7, Nh7 at the king; ng2
        {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 0},          // own pawns do not count
        {"8/8/8/8/8/2k5/1p1P4/2K5 w - - 0 1", 5 * (1 - 1)},  // d2 next to c3, b2 next to c1
        {"7k/8/8/8/8/8/1ppn4/2K5 b - - 0 1", -15},
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        EXPECT_EQ(kingProximityTerm(p), c.expected) << c.fen;
    }
}

TEST_F(EvaluateTest, OppositeColouredBishopsDrawTheScoreTowardsZero) {
    setUpEvalPosition(p, "2b3k1/8/8/8/8/8/8/2B3K1 w - - 0 1");  // c1 dark, c8 light
    struct Case {
        int raw, scaled;
    } cases[] = {{300, 255}, {1000, 935}, {-300, -255}, {-1000, -935}, {0, 0}, {99, 85}, {-99, -85}, {6, 6}};
    for (const Case& c : cases) EXPECT_EQ(scaleOppositeBishops(p, c.raw), c.scaled) << c.raw;

    const char* unchanged[] = {
        "5bk1/8/8/8/8/8/8/2B3K1 w - - 0 1",    // f8 is dark too
        "2b3k1/8/8/8/8/8/8/2BB2K1 w - - 0 1",  // two white bishops
        "6k1/8/8/8/8/8/8/2B3K1 w - - 0 1",     // no black bishop
    };
    for (const char* fen : unchanged) {
        setUpEvalPosition(p, fen);
        EXPECT_EQ(scaleOppositeBishops(p, 300), 300) << fen;
    }
}

// Every term of a small position added up by hand.
TEST_F(EvaluateTest, KnightPositionScoredByHand) {
    // White Kg1, Nf3 against Kg8. m = 335. Early terms: minor imbalance +60.
    // Nothing hangs, no threats. Knight f3: mobility 7 squares (e1 d2 h2 d4
    // h4 e5 g5), all safe: 7 + (12 + 12) / 2 + 7 = 26; table +5; distance
    // to g8 is 5: +2. Total W = 60 + 33 = 93, score 93 + 335 = 428.
    setUpEvalPosition(p, "6k1/8/8/8/8/5N2/8/6K1 w - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 428);
    EXPECT_EQ(knightTerm(p, evalState, 21), 33) << "read from the attack maps evaluate built";
    EXPECT_EQ(staticScore(evalContext, p), 428);

    setUpEvalPosition(p, "6k1/8/8/8/8/5N2/8/6K1 b - - 0 1");
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), -428);
    EXPECT_EQ(staticScore(evalContext, p), 428);
}

// After 1. e4 (ply 1, still in the opening) the score for White is 188:
// centre pawn e4 with White's castling rights, counted twice: +100; the e4
// pawn's square value +25; the f1 bishop from -22 (no square) to +12 (five
// squares, a6 covered): +34; the d1 queen from -36 to +9 (e2-h5): +45; the
// g1 knight gains e2: +5; the b8 knight loses its safe a6 square: +3. The
// queens' early-game bonus (110 each) and development (0) cancel or vanish.
// King safety, -24: both kings keep their rights (+20 each), no attack
// reaches either zone or box; the white king has lost its e2 pawn and keeps
// d2 and f2 (12 + 12 = 24), the black king keeps e7, d7 and f7
// (24 + 12 + 12 = 48). 212 without it, 188 with it.
TEST_F(EvaluateTest, AfterE4ScoredByHand) {
    setUpEvalPosition(p, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 1);
    EXPECT_FALSE(evalContext.outOfOpening);
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), -188);
    EXPECT_EQ(staticScore(evalContext, p), 188);
    EXPECT_EQ(centrePawnTerm(evalContext, p), 100);
    EXPECT_EQ(computePawnStructure(p.pawns[WHITE], p.pawns[BLACK]), 25);
    EXPECT_EQ(developmentTerm(evalContext, p), 0);
    PieceTerms t;
    computePieceTerms(p, evalState, 0, t);
    EXPECT_EQ(t.bishops, 34);
    EXPECT_EQ(t.queens, 45);
    EXPECT_EQ(t.knights, 5 + 3);
    EXPECT_EQ(t.rooks, 0);
    EXPECT_EQ(t.xray, 0);
    EXPECT_EQ(t.bishopPawnBlock, 0);
    KingSafetyItems white = kingSafetyItems(p, evalState, WHITE, t.blackRooks);
    KingSafetyItems black = kingSafetyItems(p, evalState, BLACK, t.whiteRooks);
    EXPECT_EQ(white.castling, 20);
    EXPECT_EQ(white.shelter, 24);
    EXPECT_EQ(black.castling, 20);
    EXPECT_EQ(black.shelter, 48);
    EXPECT_EQ(kingSafetyTerm(p, evalState, t.whiteRooks, t.blackRooks), 44 - 68);
}

TEST_F(EvaluateTest, BoardWithoutKingsStaysInsideTheTables) {
    // An edited board may lack a king; its stale king square must not be
    // used as a table index.
    const char* boards[] = {"8/8/8/8/3q4/8/8/R7 w - - 0 1", "8/8/8/8/3q4/8/8/R7 b - - 0 1",
                            "8/8/3p4/8/8/8/8/3R4 w - - 0 1"};
    for (const char* fen : boards) {
        setUpEvalPosition(p, fen);
        p.kingSquare[WHITE] = 100000;
        p.kingSquare[BLACK] = -7;
        int score = evaluate(evalContext, p, -FULL, FULL, evalState);
        EXPECT_GT(score, -FULL) << fen;
        EXPECT_LT(score, FULL) << fen;
    }
}

TEST_F(EvaluateTest, BishopAndRookPositionsScoredByHand) {
    // Bishop d3 against the bare king h8: 11 squares, 10 safe (h7 is
    // covered): 11 + (21 + 19) / 2 + 2 (centre) + 10 = 43; table +2;
    // distance 7: +0. Minor imbalance +60. 335 + 60 + 45 = 440.
    setUpEvalPosition(p, "7k/8/8/8/8/3B4/8/7K w - - 0 1");
    buildAttackMaps(p, evalState);
    EXPECT_EQ(bishopTerm(p, evalState, Sq::d3, 0), 45);
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 440);

    // Rook e1: 13 squares, all safe: (5 + 5) / 2 = 5; distance 8 gives
    // (7 - 8) / 4 = 0 truncated toward zero; open file +24. 560 + 29 = 589.
    setUpEvalPosition(p, "7k/8/8/8/8/8/8/4R2K w - - 0 1");
    buildAttackMaps(p, evalState);
    EXPECT_EQ(rookTerm(p, evalState, Sq::e1), 29);
    EXPECT_EQ(evaluate(evalContext, p, -FULL, FULL, evalState), 589);
    setUpEvalPosition(p, "7k/8/8/8/8/8/8/4R2K b - - 0 1");
    EXPECT_EQ(staticScore(evalContext, p), 589);
}

TEST_F(EvaluateTest, MinorImbalanceAndBishopPair) {
    struct Case {
        const char* fen;
        int imbalance, pair, blocked;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 60, 20, 0},
        {"2b1kb2/8/8/8/8/8/8/4K3 w - - 0 1", -60, -20, 0},
        {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 0, 0},
        // More minors but a rook fewer: no imbalance term.
        {"r3k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0, 20, 0},
        // More minors, but only White has a queen.
        {"4k3/8/8/8/8/8/8/2BQK3 w - - 0 1", 0, 0, 0},
        // One bishop: blocked white pawns, e4 on a light square minus b4 and
        // d4 on dark squares.
        {"4k3/8/8/1p1pp3/1P1PP3/8/8/2B1K3 w - - 0 1", 60, 0, -1},
        {"4k3/8/8/3pp3/3PP3/8/8/2BBK3 w - - 0 1", 60, 20, 0},  // two bishops: b not counted
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        BalanceTerms b = balanceTerms(p);
        EXPECT_EQ(b.minorImbalance, c.imbalance) << c.fen;
        EXPECT_EQ(b.bishopPair, c.pair) << c.fen;
        EXPECT_EQ(b.blockedPawnColour, c.blocked) << c.fen;
    }
}

TEST_F(EvaluateTest, DevelopmentTermByCastlingState) {
    // The g1 knight out on f3, everything else at home. Wd = 1, Wu = 500,
    // Bu = 600, both queens on: D = c(B) - c(W) + 150 - 125 + 33.
    struct Case {
        const char* castling;
        int development;
    } cases[] = {
        {"KQkq", 14},   // D = 58
        {"kq", -35},    // no white rights: -200, D = -142, truncated toward zero
        {"Kkq", -2},    // only the king side: -66, D = -8
        {"Qkq", -19},   // only the queen side: -134, D = -76
        {"KQ", 64},     // Black without rights: +200, D = 258
    };
    for (const Case& c : cases) {
        std::string fen = std::string("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b ") + c.castling + " - 0 1";
        setUpEvalPosition(p, fen.c_str(), 1);
        EXPECT_EQ(developmentTerm(evalContext, p), c.development) << c.castling;
        EXPECT_FALSE(evalContext.minorsDeveloped);
    }
    // White has castled: no penalty whatever the rights bits say.
    setUpEvalPosition(p, "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b kq - 0 1", 1);
    p.castling |= WHITE_CASTLED;
    EXPECT_EQ(developmentTerm(evalContext, p), 14);
}

TEST_F(EvaluateTest, MinorsDevelopedIsRefreshedOnlyBeforeTheSearchDeepens) {
    setUpEvalPosition(p, "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 0 1", 1);
    evalContext.iterationDepth = 8;
    evalContext.minorsDeveloped = true;
    EXPECT_EQ(developmentTerm(evalContext, p), 0);
    EXPECT_TRUE(evalContext.minorsDeveloped);
    evalContext.minorsDeveloped = false;
    EXPECT_EQ(developmentTerm(evalContext, p), 14);
    evalContext.iterationDepth = 0;
    // Every minor off its home square.
    setUpEvalPosition(p, "r2qk2r/pppppppp/2nb1nb1/8/8/2NB1NB1/PPPPPPPP/R2QK2R w KQkq - 0 1", 10);
    EXPECT_EQ(developmentTerm(evalContext, p), 0);
    EXPECT_TRUE(evalContext.minorsDeveloped);
}

TEST_F(EvaluateTest, TrappedBishops) {
    struct Case {
        const char* fen;
        int expected;
    } cases[] = {
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", -175},
        {"4k3/7B/6p1/8/8/8/8/4K3 w - - 0 1", -175},
        {"4k3/8/8/8/8/1P6/b7/4K3 w - - 0 1", 175},
        {"4k3/8/8/8/8/6P1/7b/4K3 w - - 0 1", 175},
        {"4k3/B7/1p6/8/8/6P1/7b/4K3 w - - 0 1", 0},
        {"4k3/B7/1P6/8/8/8/8/4K3 w - - 0 1", 0},  // own pawn on b6 does not trap
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        EXPECT_EQ(trappedBishopTerm(p), c.expected) << c.fen;
    }
}

TEST_F(EvaluateTest, CentrePawnsInTheFirstMoves) {
    const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    setUpEvalPosition(p, afterE4, 1);
    EXPECT_FALSE(evalContext.outOfOpening);
    EXPECT_EQ(centrePawnTerm(evalContext, p), 100);  // counted twice in the opening
    evalContext.endgamePhase = true;
    EXPECT_EQ(centrePawnTerm(evalContext, p), 50);
    evalContext.endgamePhase = false;
    setUpEvalPosition(p, afterE4, 3);
    EXPECT_EQ(centrePawnTerm(evalContext, p), 0);
    setUpEvalPosition(p, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", 2);
    EXPECT_EQ(centrePawnTerm(evalContext, p), 0);
    // Without White's castling rights only Black's part remains.
    setUpEvalPosition(p, "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w kq - 0 1", 2);
    EXPECT_EQ(centrePawnTerm(evalContext, p), -100);
}

TEST_F(EvaluateTest, OpeningPhaseTest) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Case {
        const char* fen;
        int plies;
        bool out;
    } cases[] = {
        {start, 0, false},
        {start, 20, false},
        {start, 21, true},
        {"1nbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qk - 0 1", 4, false},  // a1 and h8 still held
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBN1 w kq - 0 1", 4, true},   // a1 and h1 empty
        {"1nbqkbn1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", 4, true},   // a8 and h8 empty
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w KQkq - 0 1", 4, true},   // b1 c1 f1 g1 empty
        {"r2qk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, true},   // b8 c8 f8 g8 empty
        {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPP1/RNBQKBNR w KQkq - 0 1", 4, false}, // 14 pieces on ranks 1-2
        {"rnbqkbnr/pppppppp/8/8/8/8/8/RN2KBN1 w kq - 0 1", 4, true},           // 5 pieces left
        {"rnbqkbnr/8/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, true},        // Black has 8
        {"rnbqkbnr/pp6/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, false},     // Black has 10
        {"rnbqkbnr/p7/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, true},       // Black has 9
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen, c.plies);
        EXPECT_EQ(isOutOfOpening(p), c.out) << c.fen << " " << c.plies;
        EXPECT_EQ(evalContext.outOfOpening, c.out);
    }
}

TEST_F(EvaluateTest, InitEvaluationSetsPieceValues) {
    randomMode = false;
    initEvaluation();
    const int codes[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};
    const int values[] = {100, 335, 335, 560, 1020, 3000};
    for (int i = 0; i < 6; i++) EXPECT_EQ(pieceValue[codes[i]], values[i]);
    EXPECT_EQ(pieceValue[0], 0);
    EXPECT_EQ(pieceValue[3], 0);

    randomMode = true;
    initEvaluation();
    for (int i = 0; i < 6; i++) {
        EXPECT_GE(pieceValue[codes[i]], values[i] - 3);
        EXPECT_LE(pieceValue[codes[i]], values[i] + 3);
    }
    for (int code = 0; code < 64; code++) {
        bool isPiece = code == PAWN || code == KNIGHT || code == BISHOP || code == ROOK || code == QUEEN || code == KING;
        if (!isPiece) {
            EXPECT_EQ(pieceValue[code], 0) << code;
        }
    }
    randomMode = false;
    initEvaluation();
}

}  // namespace
