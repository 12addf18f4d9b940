// Colour symmetry: a position and its colour-mirrored copy (ranks mirrored,
// colours, side to move, castling rights and en passant swapped) must get
// exactly opposite White-point-of-view terms and the same score for the side
// to move. Deliberately unequal terms stay out of the comparison:
// - the bishop's own-pawn blockade on d3/e3 versus d6/e6 (-12 for a white
//   bishop, +60 for a black one): kept apart in PieceTerms::bishopPawnBlock,
//   and whole scores are compared only where it is zero in both positions;
// - positions where one side has several queens: the rook's open-file test
//   takes the side's lowest-numbered queen for both colours, and the queen
//   square is the highest-numbered one; such positions are skipped.
// - double check: the threat assessment walks the enemy's undefended pieces
//   from the lowest square up and answers with the first one that gives
//   check, so with two such checkers the mirror may answer with the other;
//   whole scores are compared only with at most one checker.
// The colour-complex term of the bishops and the knight's early-sortie rule
// are mirror images as written, so they stay in the comparison, and so is
// every item of the king-safety block (compared king by king: the white
// king's items against the mirrored black king's). Its one colour-bound
// input, the queen square of a side with several queens, falls under the
// skipped positions above.
#include <gtest/gtest.h>

#include "engine/makemove.h"
#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaluate.h"
#include "eval/kingsafety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "support/eval_support.h"

namespace {

struct Terms {
    int structure, imbalance, pair, blocked, development, trapped, centre, proximity, kingBishop;
    int xray, bishops, pawnBlock, knights, queens, rooks, attackedPawns, freePawn;
    int kingSafety;
    KingSafetyItems kings[2];
    Bitboard maps[7][2];
    uint8_t files[2];
    int queen[2];
};

Terms termsOf(const Position& p) {
    Terms t;
    updateOutOfOpening(evalContext, p);
    buildAttackMaps(p, evalState);
    BalanceTerms b = balanceTerms(p);
    t.structure = computePawnStructure(p.pawns[WHITE], p.pawns[BLACK]);
    t.imbalance = b.minorImbalance;
    t.pair = b.bishopPair;
    t.blocked = b.blockedPawnColour;
    t.development = developmentTerm(evalContext, p);
    t.trapped = trappedBishopTerm(p);
    t.centre = centrePawnTerm(evalContext, p);
    t.proximity = kingProximityTerm(p);
    t.kingBishop = castledKingBishopTerm(p);
    PieceTerms pt;
    computePieceTerms(p, evalState, b.blockedPawnColour, pt);
    t.xray = pt.xray;
    t.bishops = pt.bishops;
    t.pawnBlock = pt.bishopPawnBlock;
    t.knights = pt.knights;
    t.queens = pt.queens;
    t.rooks = pt.rooks;
    t.kingSafety = kingSafetyTerm(p, evalState, pt.whiteRooks, pt.blackRooks);
    t.kings[WHITE] = kingSafetyItems(p, evalState, WHITE, pt.blackRooks);
    t.kings[BLACK] = kingSafetyItems(p, evalState, BLACK, pt.whiteRooks);
    t.attackedPawns = attackedPawnsTerm(p, evalState);
    bool inCheck = p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
    t.freePawn = freeSeventhPawnTerm(p, evalState, inCheck);
    const EvalState& es = evalState;
    const Bitboard* maps[7] = {es.pawnAttackMap, es.minorAttackMap, es.rookAttackMap, es.queenAttackMap,
                               es.kingAttackMap, es.allAttackMap, es.xrayAttackMap};
    for (int i = 0; i < 7; i++)
        for (int c = 0; c < 2; c++) t.maps[i][c] = maps[i][c];
    for (int c = 0; c < 2; c++) {
        t.files[c] = evalState.pawnFiles[c];
        t.queen[c] = evalState.queenSquare[c];
    }
    return t;
}

// Pieces giving check to the side to move.
int checkers(const Position& p) {
    buildAttackMaps(p, evalState);
    int us = p.sideToMove, count = 0;
    Bitboard enemy = us == WHITE ? p.blackPieces : p.whitePieces;
    for (Bitboard b = enemy; b; b &= b - 1)
        if (evalState.attacks[bitScan(b)] & p.kings[us]) count++;
    return count;
}

class SymmetryTest : public testing::Test {
protected:
    void SetUp() override { prepareEvaluation(); }
};

TEST_F(SymmetryTest, MirroredPositionsGetOppositeTerms) {
    static Position mirrored;
    int compared = 0, skipped = 0, wholeScores = 0, shelters = 0, openKingFiles = 0;
    forEachRandomPosition(10, 100, 20240601, [&](Position& p) {
        if (popCount(p.queens[WHITE]) > 1 || popCount(p.queens[BLACK]) > 1) {
            skipped++;
            return;
        }
        mirrorPosition(p, mirrored);
        Terms a = termsOf(p);
        Terms b = termsOf(mirrored);
        compared++;
        SCOPED_TRACE(testing::Message() << "game position at ply " << p.plyCount << ", " << compared);
        EXPECT_EQ(a.structure, -b.structure);
        EXPECT_EQ(a.imbalance, -b.imbalance);
        EXPECT_EQ(a.pair, -b.pair);
        EXPECT_EQ(a.blocked, b.blocked);  // blocked pawns keep their square colours
        EXPECT_EQ(a.development, -b.development);
        EXPECT_EQ(a.trapped, -b.trapped);
        EXPECT_EQ(a.centre, -b.centre);
        EXPECT_EQ(a.proximity, -b.proximity);
        EXPECT_EQ(a.kingBishop, -b.kingBishop);
        EXPECT_EQ(a.xray, -b.xray);
        EXPECT_EQ(a.bishops, -b.bishops);
        EXPECT_EQ(a.knights, -b.knights);
        EXPECT_EQ(a.queens, -b.queens);
        EXPECT_EQ(a.rooks, -b.rooks);
        EXPECT_EQ(a.attackedPawns, -b.attackedPawns);
        EXPECT_EQ(a.freePawn, -b.freePawn);
        EXPECT_EQ(a.kingSafety, -b.kingSafety);
        for (int c = 0; c < 2; c++) {
            const KingSafetyItems& x = a.kings[c];
            const KingSafetyItems& y = b.kings[c ^ 1];
            SCOPED_TRACE(c == WHITE ? "white king" : "black king");
            EXPECT_TRUE(sameKingSafetyItems(x, y));
            if (x.box != 0) shelters++;
            if (x.openFile != 0) openKingFiles++;
        }
        for (int i = 0; i < 7; i++)
            for (int c = 0; c < 2; c++) EXPECT_EQ(a.maps[i][c], mirrorBitboard(b.maps[i][c ^ 1])) << "map " << i;
        for (int c = 0; c < 2; c++) {
            EXPECT_EQ(a.files[c], b.files[c ^ 1]);
            EXPECT_EQ(a.queen[c], b.queen[c ^ 1] < 0 ? -1 : b.queen[c ^ 1] ^ 56);
        }
        if (a.pawnBlock == 0 && b.pawnBlock == 0 && checkers(p) < 2) {
            wholeScores++;
            updateOutOfOpening(evalContext, p);
            int full = evaluate(evalContext, p, -32767, 32767, evalState);
            int narrow = evaluate(evalContext, p, -50, 50, evalState);
            updateOutOfOpening(evalContext, mirrored);
            EXPECT_EQ(full, evaluate(evalContext, mirrored, -32767, 32767, evalState));
            EXPECT_EQ(narrow, evaluate(evalContext, mirrored, -50, 50, evalState));
        }
    });
    EXPECT_GT(compared, 3000);
    EXPECT_GT(wholeScores, 2000);
    // The games reach kings under attack in their shelter, some on open files.
    EXPECT_GT(shelters, 2000);
    EXPECT_GT(openKingFiles, 200);
    RecordProperty("skipped", skipped);
    RecordProperty("shelters", shelters);
    RecordProperty("openKingFiles", openKingFiles);
}

}  // namespace
