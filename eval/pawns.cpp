#include "eval/pawns.h"

#include <algorithm>
#include <cstdlib>

#include "eval/evaltables.h"

PawnHashEntry pawnHash[PAWN_HASH_SIZE];

int pawnHashIndex(Bitboard white, Bitboard black) {
    uint64_t x = ((black + pawnHashKey1) ^ white) ^ pawnHashKey2;
    uint32_t sum = (uint32_t)(x >> 30) + (uint32_t)x;
    return (int)(sum % PAWN_HASH_SIZE);
}

namespace {

// One side's pawns in its own favour; passed[f] receives the relative rank
// of the side's most advanced passed pawn on file f (0 for none).
template <int US>
int sidePawnStructure(Bitboard own, Bitboard enemy, int passed[8]) {
    const Bitboard all = own | enemy;
    const Bitboard* ahead = US == WHITE ? rayNorth : raySouth;
    const Bitboard* behind = US == WHITE ? raySouth : rayNorth;
    const Bitboard* adjacentAhead = US == WHITE ? adjacentFilesNorth : adjacentFilesSouth;
    int total = 0;
    for (Bitboard b = own; b; b &= b - 1) {
        int q = bitScan(b), f = fileOf(q);
        int r = US == WHITE ? rankOf(q) : 7 - rankOf(q);
        int s = pawnSquareTable[US][q];
        Bitboard neighbours = adjacentFiles[f] & own;
        if (behind[q] & own) s -= 12;
        if (!neighbours) {
            s -= isolatedPawnPenalty[f];
            s += (ahead[q] & enemy) ? 4 : -4;
        } else if (neighbours == (adjacentAhead[q] & own)) {
            s -= 4;
        }
        if (!((ahead[q] | adjacentAhead[q]) & enemy)) {
            if (!(behind[q] & all) && neighbours)
                s += 5 + 4 * r;
            else
                s += 5 + 2 * r;
            passed[f] = std::max(passed[f], r);
        }
        total += s;
    }
    return total;
}

// Connected passed pawns: neighbouring files, at most one rank apart.
int connectedPassers(const int passed[8]) {
    int total = 0;
    for (int f = 0; f < 7; f++) {
        if (passed[f] != 0 && passed[f + 1] != 0 && std::abs(passed[f] - passed[f + 1]) < 2)
            total += 3 * (passed[f] + passed[f + 1]);
    }
    return total;
}

}  // namespace

int computePawnStructure(Bitboard white, Bitboard black) {
    int whitePassed[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int blackPassed[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int total = sidePawnStructure<WHITE>(white, black, whitePassed) -
                sidePawnStructure<BLACK>(black, white, blackPassed);
    return total + connectedPassers(whitePassed) - connectedPassers(blackPassed);
}

int pawnStructureScore(const Position& p) {
    Bitboard white = p.pawns[WHITE], black = p.pawns[BLACK];
    PawnHashEntry& e = pawnHash[pawnHashIndex(white, black)];
    if (e.white == white && e.black == black) return e.score;
    int score = computePawnStructure(white, black);
    e.white = white;
    e.black = black;
    e.score = score;
    return score;
}

int attackedPawnsTerm(const Position& p, const EvalState& es) {
    Bitboard weakWhite = p.pawns[WHITE] & es.allAttackMap[BLACK] & ~es.pawnAttackMap[WHITE];
    Bitboard weakBlack = p.pawns[BLACK] & es.allAttackMap[WHITE] & ~es.pawnAttackMap[BLACK];
    return popCount(weakBlack) - popCount(weakWhite);
}

// Only the side to move's lowest-numbered pawn on its seventh rank counts.
int freeSeventhPawnTerm(const Position& p, const EvalState& es, bool sideToMoveInCheck) {
    if (sideToMoveInCheck) return 0;
    if (p.sideToMove == WHITE) {
        Bitboard seventh = p.pawns[WHITE] & (Bitboard(0xFF) << 48);
        if (!seventh) return 0;
        int front = bitScan(seventh) + 8;
        if (p.board[front] == 0 && !(es.allAttackMap[BLACK] & squareBit(front))) return 300;
    } else {
        Bitboard second = p.pawns[BLACK] & (Bitboard(0xFF) << 8);
        if (!second) return 0;
        int front = bitScan(second) - 8;
        if (p.board[front] == 0 && !(es.allAttackMap[WHITE] & squareBit(front))) return -300;
    }
    return 0;
}
