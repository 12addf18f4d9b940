#include "eval/endgamemaps.h"

#include <bit>

#include "eval/attackmaps.h"

int mostAdvancedPawn[2][8];

namespace {

uint8_t filesOf(Bitboard b) {
    b |= b >> 32;
    b |= b >> 16;
    b |= b >> 8;
    return (uint8_t)(b & 255);
}

void buildSide(const Position& p, int side) {
    Bitboard pawnSet = 0, minorSet = 0, rookSet = 0, queenSet = 0, kingSet = 0;
    const Bitboard* pawnTable = side == WHITE ? whitePawnAttacks : blackPawnAttacks;
    for (int f = 0; f < 8; f++) mostAdvancedPawn[side][f] = 0;
    for (Bitboard b = p.pawns[side]; b; b &= b - 1) {
        int s = bitScan(b);
        attacks[s] = pawnTable[s];
        pawnSet |= attacks[s];
        // Visited upwards: White keeps the last pawn of a file, Black the first.
        int& front = mostAdvancedPawn[side][s & 7];
        if (side == WHITE || front == 0) front = s;
    }
    for (Bitboard b = p.knights[side]; b; b &= b - 1) {
        int s = bitScan(b);
        attacks[s] = knightAttacks[s];
        minorSet |= attacks[s];
    }
    for (Bitboard b = p.bishops[side]; b; b &= b - 1) {
        int s = bitScan(b);
        attacks[s] = bishopAttacksFrom(s, p.occupiedDiagA1H8, p.occupiedDiagA8H1);
        minorSet |= attacks[s];
    }
    for (Bitboard b = p.rooks[side]; b; b &= b - 1) {
        int s = bitScan(b);
        attacks[s] = rookAttacksFrom(s, p.occupied, p.occupiedFiles);
        rookSet |= attacks[s];
    }
    for (Bitboard b = p.queens[side]; b; b &= b - 1) {
        int s = bitScan(b);
        attacks[s] = rookAttacksFrom(s, p.occupied, p.occupiedFiles) |
                     bishopAttacksFrom(s, p.occupiedDiagA1H8, p.occupiedDiagA8H1);
        queenSet |= attacks[s];
    }
    if (p.kings[side]) {
        int k = bitScan(p.kings[side]);
        attacks[k] = kingAttacks[k];
        kingSet = attacks[k];
    }
    pawnAttackMap[side] = pawnSet;
    minorAttackMap[side] = minorSet;
    rookAttackMap[side] = rookSet;
    queenAttackMap[side] = queenSet;
    kingAttackMap[side] = kingSet;
    allAttackMap[side] = pawnSet | minorSet | rookSet | queenSet | kingSet;
    xrayAttackMap[side] = 0;
    pawnFiles[side] = filesOf(p.pawns[side]);
    queenSquare[side] = p.queens[side] ? 63 - std::countl_zero(p.queens[side]) : -1;
}

}  // namespace

void buildEndgameAttackMaps(const Position& p) {
    buildSide(p, WHITE);
    buildSide(p, BLACK);
}
