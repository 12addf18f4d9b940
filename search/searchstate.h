// Search state that the protocols, the window and the evaluation read or
// reset: counters, the result of the last search, and the poll of the input.
#pragma once
#include "engine/move.h"
// The iteration depth, which the search writes and the evaluation reads.
#include "eval/searchinfo.h"

// Calls of the main search since the driver or a new game last reset it; 64
// bits, since a long analysis passes 2^31 nodes.
extern long long nodeCount;

// Score of the last completed search, from the engine's point of view.
extern int lastScore;
// The move the last search chose.
extern Move rootBestMove;
// Searches whose first iteration found no move in the external book; at 8
// the book is no longer asked. Set to 50 to keep the book out of a game
// that did not start from the standard position.
extern int bookMisses;

// Asked by the search at its polls in engine mode: true when input arrived
// that must stop the search. The protocols install it; without it (window
// mode) only the clock stops a search.
extern bool (*inputStopsSearch)();
