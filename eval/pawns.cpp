#include "eval/pawns.h"

#include <algorithm>
#include <cstdlib>

#include "eval/evaltables.h"

namespace {

// The front pawn of a doubled pair; an isolated pawn on a half-open file
// (none of the enemy's ahead) pays more, one facing an enemy pawn less; a
// backward pawn.
constexpr int DOUBLED_PAWN = 12;
constexpr int ISOLATED_FILE_STEP = 4;
constexpr int BACKWARD_PAWN = 4;
// A passed pawn: the base and, per rank, more when no pawn stands behind it
// and a pawn of its own stands beside.
constexpr int PASSED_BASE = 5;
constexpr int PASSED_PER_RANK_SUPPORTED = 4;
constexpr int PASSED_PER_RANK = 2;
// Two passed pawns side by side, per rank of each.
constexpr int CONNECTED_PER_RANK = 3;
// The side to move's pawn on its seventh rank with the way free.
constexpr int FREE_SEVENTH_PAWN = 300;

}  // namespace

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
        if (behind[q] & own) s -= DOUBLED_PAWN;
        if (!neighbours) {
            s -= isolatedPawnPenalty[f];
            s += (ahead[q] & enemy) ? ISOLATED_FILE_STEP : -ISOLATED_FILE_STEP;
        } else if (neighbours == (adjacentAhead[q] & own)) {
            s -= BACKWARD_PAWN;
        }
        if (!((ahead[q] | adjacentAhead[q]) & enemy)) {
            if (!(behind[q] & all) && neighbours)
                s += PASSED_BASE + PASSED_PER_RANK_SUPPORTED * r;
            else
                s += PASSED_BASE + PASSED_PER_RANK * r;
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
            total += CONNECTED_PER_RANK * (passed[f] + passed[f + 1]);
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

int pawnStructureScore(EvalContext& ec, const Position& p) {
    Bitboard white = p.pawns[WHITE], black = p.pawns[BLACK];
    PawnHashEntry& e = ec.pawnHash[pawnHashIndex(white, black)];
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
        if (p.board[front] == 0 && !(es.allAttackMap[BLACK] & squareBit(front))) return FREE_SEVENTH_PAWN;
    } else {
        Bitboard second = p.pawns[BLACK] & (Bitboard(0xFF) << 8);
        if (!second) return 0;
        int front = bitScan(second) - 8;
        if (p.board[front] == 0 && !(es.allAttackMap[WHITE] & squareBit(front))) return -FREE_SEVENTH_PAWN;
    }
    return 0;
}
