// A search of one position to a fixed depth, by iterative deepening with
// the full window and without the books: what the tests and the bench use.
#pragma once
#include "engine/position.h"
#include "search/search.h"

struct DepthSearchResult {
    int score;            // side to move's view
    int depth;            // plies of the last iteration that completed or kept its move
    int pvLength;
    Move pv[PV_PLIES + 1];
    long long nodes;      // main-search nodes of all iterations
    bool stopped;         // moveNow ended the search early
};

// Searches p (left as it was) iteration by iteration up to plies plies,
// under the clock and the input poll as they are set (timeLimit,
// timeFactor, extraTime, inputStopsSearch). An iteration stopped before its
// first root move completes keeps the previous iteration's line and score.
DepthSearchResult searchToDepth(Position& p, int plies);
