// The root search and iterative deepening: one root search per iteration,
// a ply deeper each time, until the clock, a stop, a book move or a decided
// result ends the loop.
#pragma once
#include <functional>

#include "engine/position.h"
#include "search/searchcontext.h"

// The score a book move reports.
constexpr int BOOK_MOVE_SCORE = 20;
// Searches whose first iteration found no external book move before the
// book is no longer asked.
constexpr int BOOK_MISS_LIMIT = 8;

// One iteration at ctx.iterationDepth: the books while the game is in its
// opening phase (and books is true), then the main search of the root with
// the full window.
int searchRoot(SearchContext& ctx, Position& p, bool books);

// The deepening loop, up to maxPlies plies. On return ctx.pv[0] /
// ctx.pvLength[0] hold the line to play, ctx.rootBestMove its first move and
// ctx.iterationScore the score to report. When the first iteration is
// stopped before its first root move completes, the root's table move (when
// legal) or else the first legal root move stands in, so that a position
// with a legal move always gets one. afterFirstSearch, when given, runs
// once, after the first iteration that searched the root rather than took
// a book's move, when the loop goes on: by then the books have had their
// say (a book move ends the loop by the second iteration).
void iterate(SearchContext& ctx, Position& p, int maxPlies = MAX_ITERATION_PLIES, bool books = true,
             const std::function<void()>& afterFirstSearch = nullptr);

// The depth (eighths of a ply) of the last iteration iterate runs for maxPlies.
int deepestIteration(int maxPlies);
