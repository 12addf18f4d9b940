#include "search/ordering.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "search/exchange.h"
#include "search/ordertables.h"

namespace {

// Ordering scores: the king steps last among equals; a rook or queen move
// onto the enemy king's lines; captures, more for taking back on the square
// of the last move; a capture that loses the piece for a cheap victim goes
// behind every other move; exchange results and victim values scaled above
// the killers.
constexpr int KING_MOVE_SCORE = -100;
constexpr int RANK_STEP_SCORE = 4;
constexpr int CENTRE_FILE = 4;
constexpr int KING_LINE_BONUS = 40000;
constexpr int RECAPTURE_BONUS = 80000;
constexpr int CAPTURE_BONUS = 10000;
constexpr int ENDGAME_PAWN_CAPTURE_BONUS = 100;
constexpr int LOSING_CAPTURE_PENALTY = 1000000;
constexpr int CAPTURE_VALUE_OFFSET = 400;
constexpr int CAPTURE_VALUE_SCALE = 1000;
// From this ply on, captures are judged by the quick victim tests before
// the static exchange.
constexpr int QUICK_CAPTURE_PLY = 4;
// The quick tests: a queen taking less than a rook or another piece taking
// a pawn where an enemy pawn guards, and a victim worth clearly more than
// its taker.
constexpr int QUEEN_CHEAP_VICTIM = 400;
constexpr int PIECE_CHEAP_VICTIM = 200;
constexpr int CLEAR_GAIN_MARGIN = 200;

// The end of a list's moves, kept inside the list.
int listEnd(const MoveList& list) { return list.count < MAX_MOVES_PER_CALL ? list.count : MAX_MOVES_PER_CALL; }

// kingLines: the squares on the enemy king's rank and file up to the first
// piece each way, looked up once per list.
int32_t scoreMove(const SearchContext& ctx, const Position& p, Move m, int side, int ply, int lastTo, Bitboard kingLines) {
    int from = moveFrom(m), to = moveTo(m);
    int mover = p.board[from];
    int moverType = mover & 63;
    int capturedType = moveCaptured(m) & 63;

    // Wide enough for any history counter on top of the other terms.
    int64_t s = moverType == KING ? KING_MOVE_SCORE : 0;
    s += (side == WHITE ? RANK_STEP_SCORE : -RANK_STEP_SCORE) * (to >> 3) - std::abs((to & 7) - CENTRE_FILE);
    if ((moverType == ROOK || moverType == QUEEN) && (kingLines & bitMask[to])) s += KING_LINE_BONUS;
    if (moveCaptured(m) != 0) {
        s += to == lastTo ? RECAPTURE_BONUS : CAPTURE_BONUS;
        if (ctx.endgamePhase && moverType == PAWN) s += ENDGAME_PAWN_CAPTURE_BONUS;
        bool quick = ply >= QUICK_CAPTURE_PLY;
        if (quick && cheapVictimGuardedByPawn(p, moverType, capturedType, to, (mover & BLACK_BIT) != 0))
            s -= LOSING_CAPTURE_PENALTY;
        else if (quick && pieceValue[moverType] + CLEAR_GAIN_MARGIN < pieceValue[capturedType])
            s += (int64_t)(pieceValue[capturedType] + CAPTURE_VALUE_OFFSET) * CAPTURE_VALUE_SCALE;
        else
            s += (int64_t)(staticExchange(p, from, to) + CAPTURE_VALUE_OFFSET) * CAPTURE_VALUE_SCALE;
    }
    s += ctx.history[side][m & 0xFFF];
    s += killerBonus(ctx, m, ply);
    if (s < -32767) s = -32766;
    if (s > INT32_MAX) s = INT32_MAX;
    return (int32_t)s;
}

}  // namespace

bool cheapVictimGuardedByPawn(const Position& p, int moverType, int capturedType, int to, bool blackMover) {
    int victim = pieceValue[capturedType];
    if (!((moverType == QUEEN && victim < QUEEN_CHEAP_VICTIM) || (moverType != PAWN && victim < PIECE_CHEAP_VICTIM)))
        return false;
    if (blackMover) return to >= 16 && (blackPawnAttacks[to] & p.pawns[WHITE]);
    return to < 48 && (whitePawnAttacks[to] & p.pawns[BLACK]);
}

void scoreMoves(const SearchContext& ctx, MoveList& list, const Position& p, int lastTo, int enemyKingSquare,
                Move excludedMove) {
    const int side = p.sideToMove == BLACK ? BLACK : WHITE;
    const int ply = ctx.ply;
    const int end = listEnd(list);
    const Bitboard kingLines = enemyKingSquare >= 0 && enemyKingSquare < 64
                                   ? rookAttacksFrom(enemyKingSquare, p.occupied, p.occupiedFiles) : 0;
    for (int i = 0; i < end; i++) {
        MoveListEntry& e = list.entries[i];
        e.score = e.move == excludedMove ? EXCLUDED_MOVE_SCORE
                                         : scoreMove(ctx, p, e.move, side, ply, lastTo, kingLines);
    }
}

void pickNextMove(MoveList& list, int index) {
    const int end = listEnd(list);
    if (index < 0 || index >= end) return;
    int best = index;
    for (int i = index + 1; i < end; i++)
        if (list.entries[i].score > list.entries[best].score) best = i;
    if (best != index) std::swap(list.entries[index], list.entries[best]);
}
