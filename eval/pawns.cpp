#include "eval/pawns.h"

#include <cstdlib>

#include "eval/evaltables.h"

PawnHashEntry pawnHash[PAWN_HASH_SIZE];

int pawnHashIndex(Bitboard white, Bitboard black) {
    uint64_t x = ((black + pawnHashKey1) ^ white) ^ pawnHashKey2;
    uint32_t sum = (uint32_t)(x >> 30) + (uint32_t)x;
    return (int)(sum % PAWN_HASH_SIZE);
}

int computePawnStructure(Bitboard white, Bitboard black) {
    Bitboard all = white | black;
    int total = 0;
    int whitePassed[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int blackPassed[8] = {7, 7, 7, 7, 7, 7, 7, 7};

    for (Bitboard b = white; b; b &= b - 1) {
        int q = bitScan(b), f = fileOf(q), r = rankOf(q);
        int s = pawnSquareTable[WHITE][q];
        Bitboard neighbours = adjacentFiles[f] & white;
        if (raySouth[q] & white) s -= 12;
        if (!neighbours) {
            s -= isolatedPawnPenalty[f];
            s += (rayNorth[q] & black) ? 4 : -4;
        } else if (neighbours == (adjacentFilesNorth[q] & white)) {
            s -= 4;
        }
        if (!((rayNorth[q] | adjacentFilesNorth[q]) & black)) {
            if (!(raySouth[q] & all) && neighbours)
                s += 5 + 4 * r;
            else
                s += 5 + 2 * r;
            whitePassed[f] = r;
        }
        total += s;
    }

    for (Bitboard b = black; b; b &= b - 1) {
        int q = bitScan(b), f = fileOf(q), r = rankOf(q);
        int s = pawnSquareTable[BLACK][q];
        Bitboard neighbours = adjacentFiles[f] & black;
        if (rayNorth[q] & black) s -= 12;
        if (!neighbours) {
            s -= isolatedPawnPenalty[f];
            s += (raySouth[q] & white) ? 4 : -4;
        } else if (neighbours == (adjacentFilesSouth[q] & black)) {
            s -= 4;
        }
        if (!((raySouth[q] | adjacentFilesSouth[q]) & white)) {
            if (!(rayNorth[q] & all) && neighbours)
                s += 5 + 4 * (7 - r);
            else
                s += 5 + 2 * (7 - r);
            if (r < blackPassed[f]) blackPassed[f] = r;
        }
        total -= s;
    }

    // Connected passed pawns: neighbouring files, at most one rank apart.
    for (int f = 0; f < 7; f++) {
        if (whitePassed[f] != 0 && whitePassed[f + 1] != 0 &&
            std::abs(whitePassed[f] - whitePassed[f + 1]) < 2)
            total += 3 * (whitePassed[f] + whitePassed[f + 1]);
    }
    for (int f = 0; f < 7; f++) {
        if (blackPassed[f] != 7 && blackPassed[f + 1] != 7 &&
            std::abs(blackPassed[f] - blackPassed[f + 1]) < 2)
            total += 3 * (blackPassed[f] + blackPassed[f + 1] - 14);
    }
    return total;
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
