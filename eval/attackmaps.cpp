/*
 * Fills the evaluation record's attack data in two passes. The direct pass stores each piece's
 * attack set in es.attacks under its square, ORs them into per-side unions by piece kind and
 * overall, and records the files holding pawns and one queen square. The x-ray pass then continues
 * each rook, bishop or queen line through the first non-pawn piece it hits, so it needs the direct
 * sets already in place. Entries of es.attacks for squares without a piece are never written.
 */
#include "eval/attackmaps.h"

#include <bit>

#include "eval/evaltables.h"

namespace {

// Folds every rank onto the lowest byte: a pawn on e4 (square 28) leaves bit 4, file e.
inline uint8_t filesOf(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return (uint8_t)(b & 255);
}

// Pressure of the rook or queen on q along its file through each non-pawn
// piece it hits; a line that ends on an enemy rook is left out (that rook
// presses back).
void fileXrays(const Position& p, EvalState& es, int q, int side, Bitboard nonPawns) {
    Bitboard enemyRooks = p.rooks[side ^ 1];
    // Pieces of either colour count as targets, since nonPawns is every occupied square minus the
    // pawns.
    Bitboard targets = es.attacks[q] & fileLine[q] & nonPawns;
    while (targets) {
        int t = bitScan(targets);
        targets &= targets - 1;
        // Both squares share a file, so t above q means the line runs on north; the ray keeps only
        // what lies behind t.
        Bitboard beyond = fileAttacksOf(t, p.occupiedFiles) & (t > q ? rayNorth[t] : raySouth[t]);
        if (!(beyond & enemyRooks)) {
            es.xrays[q] |= beyond;
            es.xrayAttackMap[side] |= beyond;
        }
    }
}

// The same along the diagonals for a bishop or queen; a line that ends on
// an enemy bishop or on any pawn is left out.
void diagonalXrays(const Position& p, EvalState& es, int q, int side, Bitboard nonPawns) {
    Bitboard stoppers = p.bishops[side ^ 1] | p.pawns[WHITE] | p.pawns[BLACK];
    Bitboard targets = es.attacks[q] & bishopRays[q] & nonPawns;
    while (targets) {
        int t = bitScan(targets);
        targets &= targets - 1;
        Bitboard beyond;
        // Targets lie on q's diagonals, so one not on the a1-h8 diagonal is on the a8-h1 one.
        if (diagA1H8Line[q] & squareBit(t))
            beyond = diagA1H8AttacksOf(t, p.occupiedDiagA1H8) & (t > q ? rayNorthEast[t] : raySouthWest[t]);
        else
            beyond = diagA8H1AttacksOf(t, p.occupiedDiagA8H1) & (t > q ? rayNorthWest[t] : raySouthEast[t]);
        if (!(beyond & stoppers)) {
            es.xrays[q] |= beyond;
            es.xrayAttackMap[side] |= beyond;
        }
    }
}

void buildSide(const Position& p, EvalState& es, int side) {
    Bitboard pawnSet = 0, minorSet = 0, rookSet = 0, queenSet = 0;

    const Bitboard* pawnTable = side == WHITE ? whitePawnAttacks : blackPawnAttacks;
    for (Bitboard b = p.pawns[side]; b; b &= b - 1) {
        int s = bitScan(b);
        es.attacks[s] = pawnTable[s];
        pawnSet |= es.attacks[s];
    }
    for (Bitboard b = p.knights[side]; b; b &= b - 1) {
        int s = bitScan(b);
        es.attacks[s] = knightAttacks[s];
        minorSet |= es.attacks[s];
    }
    for (Bitboard b = p.bishops[side]; b; b &= b - 1) {
        int s = bitScan(b);
        es.attacks[s] = bishopAttacksFrom(s, p.occupiedDiagA1H8, p.occupiedDiagA8H1);
        minorSet |= es.attacks[s];
    }
    for (Bitboard b = p.rooks[side]; b; b &= b - 1) {
        int s = bitScan(b);
        es.attacks[s] = rookAttacksFrom(s, p.occupied, p.occupiedFiles);
        rookSet |= es.attacks[s];
    }
    for (Bitboard b = p.queens[side]; b; b &= b - 1) {
        int s = bitScan(b);
        es.attacks[s] = rookAttacksFrom(s, p.occupied, p.occupiedFiles) |
                     bishopAttacksFrom(s, p.occupiedDiagA1H8, p.occupiedDiagA8H1);
        queenSet |= es.attacks[s];
    }
    Bitboard kingSet = 0;
    // A missing king leaves the king set empty; of several kings, only the lowest square is
    // recorded.
    if (p.kings[side]) {
        int k = bitScan(p.kings[side]);
        es.attacks[k] = kingAttacks[k];
        kingSet = es.attacks[k];
    }
    es.pawnAttackMap[side] = pawnSet;
    es.minorAttackMap[side] = minorSet;
    es.rookAttackMap[side] = rookSet;
    es.queenAttackMap[side] = queenSet;
    es.kingAttackMap[side] = kingSet;
    es.allAttackMap[side] = pawnSet | minorSet | rookSet | queenSet | kingSet;
    es.pawnFiles[side] = filesOf(p.pawns[side]);
    // The highest-numbered queen, or -1: queens on d1 and d8 (squares 3 and 59) give 59.
    es.queenSquare[side] = p.queens[side] ? 63 - std::countl_zero(p.queens[side]) : -1;
}

// X-rays come after all direct attacks: they read the attack sets of the
// pieces they look through.
void buildSideXrays(const Position& p, EvalState& es, int side, Bitboard nonPawns) {
    // Cleared before either loop, since a queen gathers both file and diagonal x-rays into one
    // set.
    es.xrayAttackMap[side] = 0;
    for (Bitboard b = p.rooks[side] | p.queens[side] | p.bishops[side]; b; b &= b - 1)
        es.xrays[bitScan(b)] = 0;
    for (Bitboard b = p.rooks[side] | p.queens[side]; b; b &= b - 1)
        fileXrays(p, es, bitScan(b), side, nonPawns);
    for (Bitboard b = p.bishops[side] | p.queens[side]; b; b &= b - 1)
        diagonalXrays(p, es, bitScan(b), side, nonPawns);
}

}  // namespace

void buildDirectAttackMaps(const Position& p, EvalState& es) {
    buildSide(p, es, WHITE);
    buildSide(p, es, BLACK);
}

void buildXrayMaps(const Position& p, EvalState& es) {
    Bitboard nonPawns = p.occupied & ~(p.pawns[WHITE] | p.pawns[BLACK]);
    buildSideXrays(p, es, WHITE, nonPawns);
    buildSideXrays(p, es, BLACK, nonPawns);
}

// Direct maps come first because the x-ray pass reads es.attacks.
void buildAttackMaps(const Position& p, EvalState& es) {
    buildDirectAttackMaps(p, es);
    buildXrayMaps(p, es);
}
