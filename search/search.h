// The main search: a recursive negamax principal-variation search with the
// transposition table, null move, internal iterative deepening, extensions,
// futility pruning near the leaves, the poll of the clock and the input,
// and the principal-variation arrays of its context.
#pragma once
#include "engine/makemove.h"
#include "engine/position.h"
#include "search/searchcontext.h"

// The root window, one beyond the largest mate score on either side.
constexpr int ROOT_ALPHA = -32769;
constexpr int ROOT_BETA = 32769;

// Searches p to depth (eighths of a ply) in the window (alpha, beta), as a
// node at ctx.ply below the root. On return bestMoveOut holds the best move,
// or the first move searched when none raised alpha (0 when none was).
// inCheck: the side to move is in check. Once the stop signal is set every
// node returns 0 and stores nothing.
int search(SearchContext& ctx, Position& p, int depth, int alpha, int beta, bool allowNull, Move& bestMoveOut,
           bool inCheck);
// The root node: the same search, which also reports its thinking, keeps
// rootBestMove, may be answered by an internal-book entry, and is never cut
// short by a repetition, the fifty-move rule, a bound or a tablebase.
int searchRootNode(SearchContext& ctx, Position& p, int depth, int alpha, int beta, Move& bestMoveOut,
                   bool inCheck);

// The search's own make and unmake: the child is a ply further from the root.
inline uint32_t makeSearchMove(SearchContext& ctx, Position& p, Move m) {
    ctx.ply++;
    return makeMove(p, m);
}
inline void unmakeSearchMove(SearchContext& ctx, Position& p, Move m, uint32_t undo) {
    unmakeMove(p, m, undo);
    ctx.ply--;
}

// The in-check test of the side to move.
bool sideToMoveInCheck(const Position& p);
