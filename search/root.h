// The root search and iterative deepening: one root search per iteration,
// a ply deeper each time, until the clock, a stop, a book move or a decided
// result ends the loop.
#pragma once
#include "engine/position.h"

// The deepest iteration: 35 plies.
constexpr int MAX_ITERATION_DEPTH = 280;
constexpr int MAX_ITERATION_PLIES = MAX_ITERATION_DEPTH / 8;
// The score a book move reports.
constexpr int BOOK_MOVE_SCORE = 20;
// Searches whose first iteration found no external book move before the
// book is no longer asked.
constexpr int BOOK_MISS_LIMIT = 8;

// Score of the last iteration that was not stopped; BOOK_MOVE_SCORE after
// a book move.
extern int iterationScore;
// Score of the iteration before the current one (0 during the first).
extern int previousIterationScore;
extern int rootMoveCount;
// The current move came from the external book file.
extern bool externalBookMove;

// One iteration at iterationDepth: the books while the game is in its
// opening phase (and books is true), then the main search of the root with
// the full window.
int searchRoot(Position& p, bool books);

// The deepening loop, up to maxPlies plies. On return pv[0] / pvLength[0]
// hold the line to play, rootBestMove its first move and iterationScore the
// score to report. When the first iteration is stopped before its first
// root move completes, the root's table move (when legal) or else the first
// legal root move stands in, so that a position with a legal move always
// gets one.
void iterate(Position& p, int maxPlies = MAX_ITERATION_PLIES, bool books = true);
