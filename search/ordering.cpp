#include "search/ordering.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "search/exchange.h"
#include "search/ordertables.h"

namespace {

constexpr int LIST_CAPACITY = (int)(sizeof moveList.entries / sizeof moveList.entries[0]);

// Both ends of a range of the move list, kept inside the list.
void clampRange(int& first, int& end) {
    if (first < 0) first = 0;
    if (end > LIST_CAPACITY) end = LIST_CAPACITY;
}

int32_t scoreMove(const Position& p, Move m, int side, int ply, int lastTo, int enemyKingSquare) {
    int from = moveFrom(m), to = moveTo(m);
    int mover = p.board[from];
    int moverType = mover & 63;
    int capturedType = moveCaptured(m) & 63;

    // Wide enough for any history counter on top of the other terms.
    int64_t s = moverType == KING ? -100 : 0;
    s += (side == WHITE ? 4 : -4) * (to >> 3) - std::abs((to & 7) - 4);
    if ((moverType == ROOK || moverType == QUEEN) && enemyKingSquare >= 0 && enemyKingSquare < 64 &&
        (rookAttacksFrom(enemyKingSquare, p.occupied, p.occupiedFiles) & bitMask[to]))
        s += 40000;
    if (moveCaptured(m) != 0) {
        s += to == lastTo ? 80000 : 10000;
        if (endgamePhase && moverType == PAWN) s += 100;
        if (ply >= 4 && cheapVictimGuardedByPawn(p, moverType, capturedType, to, (mover & BLACK_BIT) != 0))
            s -= 1000000;
        else if (ply >= 4 && pieceValue[moverType] + 200 < pieceValue[capturedType])
            s += (int64_t)(pieceValue[capturedType] + 400) * 1000;
        else
            s += (int64_t)(staticExchange(p, from, to) + 400) * 1000;
    }
    s += history[side][m & 0xFFF];
    s += killerBonus(m, ply);
    if (s < -32767) s = -32766;
    if (s > INT32_MAX) s = INT32_MAX;
    return (int32_t)s;
}

}  // namespace

bool cheapVictimGuardedByPawn(const Position& p, int moverType, int capturedType, int to, bool blackMover) {
    int victim = pieceValue[capturedType];
    if (!((moverType == QUEEN && victim < 400) || (moverType != PAWN && victim < 200))) return false;
    if (blackMover) return to >= 16 && (blackPawnAttacks[to] & p.pawns[WHITE]);
    return to < 48 && (whitePawnAttacks[to] & p.pawns[BLACK]);
}

void scoreMoves(int first, int end, const Position& p, int lastTo, int enemyKingSquare, Move excludedMove) {
    clampRange(first, end);
    int side = p.sideToMove == BLACK ? BLACK : WHITE;
    int ply = searchPly;
    for (int i = first; i < end; i++) {
        MoveListEntry& e = moveList.entries[i];
        e.score = e.move == excludedMove ? EXCLUDED_MOVE_SCORE : scoreMove(p, e.move, side, ply, lastTo, enemyKingSquare);
    }
}

void pickNextMove(int index, int end) {
    clampRange(index, end);
    if (index >= end) return;
    int best = index;
    for (int i = index + 1; i < end; i++)
        if (moveList.entries[i].score > moveList.entries[best].score) best = i;
    if (best != index) std::swap(moveList.entries[index], moveList.entries[best]);
}
