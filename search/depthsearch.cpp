/*
 * Runs a fixed-depth deepening search and copies its outcome out of the context; the
 * three-argument form delegates with an empty team and one thread.
 */
#include "search/depthsearch.h"

#include <cstring>

#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/root.h"

DepthSearchResult searchToDepth(SearchContext& ctx, Position& p, int plies) {
    SearchTeam none;
    return searchToDepth(ctx, p, plies, none, 1);
}

DepthSearchResult searchToDepth(SearchContext& ctx, Position& p, int plies, SearchTeam& team, int threads) {
    // Resets the start time and the stop flag so that an earlier stop does not end this search at
    // once.
    ctx.limits.searchStart = tickCount();
    ctx.limits.stop = false;
    startSearch(ctx);
    computeMaterial(p);
    ctx.endgamePhase = inEndgamePhase(p);
    iterateWithHelpers(ctx, team, threads, p, plies, false);
    DepthSearchResult result{};
    result.stopped = ctx.limits.stop;
    // Depth is held in eighths of a ply, so 48 gives 6.
    result.depth = ctx.iterationDepth / 8;
    result.score = ctx.iterationScore;
    result.pvLength = ctx.pvLength[0];
    memcpy(result.pv, ctx.pv[0], sizeof(Move) * result.pvLength);
    result.nodes = searchNodes(ctx);
    return result;
}
