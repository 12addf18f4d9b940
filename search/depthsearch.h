// A search of one position to a fixed depth, by iterative deepening with
// the full window and without the books: what the tests and the bench use.
#pragma once
#include "engine/position.h"
#include "search/parallel.h"
#include "search/searchcontext.h"

struct DepthSearchResult {
    int score;            // side to move's view, of the last iteration not stopped
    int depth;            // plies of the last iteration begun
    int pvLength;
    Move pv[PV_PLIES + 1];
    long long nodes;      // main-search nodes of all iterations and threads
    bool stopped;         // the stop signal ended the search early
};

// Searches p (left as it was) with the deepening loop up to plies plies,
// books left out, under the clock and the input poll of ctx.limits.
DepthSearchResult searchToDepth(SearchContext& ctx, Position& p, int plies);
// The same with threads - 1 helpers of team beside ctx.
DepthSearchResult searchToDepth(SearchContext& ctx, Position& p, int plies, SearchTeam& team, int threads);
