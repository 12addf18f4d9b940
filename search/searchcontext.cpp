/*
 * Sets up and resets a search context. The constructor zeroes the per-ply and ordering tables
 * once, startSearch returns the counters to zero before each search, and a helper's
 * handOnHelperNodes adds its new nodes to the main context.
 */
#include "search/searchcontext.h"

#include <cstring>

SearchContext::SearchContext(SearchLimits& searchLimits) : limits(searchLimits) {
    memset(pvLength, 0, sizeof pvLength);
    memset(pv, 0, sizeof pv);
    memset(lineReversible, 0, sizeof lineReversible);
    memset(history, 0, sizeof history);
    memset(killer1, 0, sizeof killer1);
    memset(killer2, 0, sizeof killer2);
    memset(killer3, 0, sizeof killer3);
    memset(killer4, 0, sizeof killer4);
    memset(savedLine, 0, sizeof savedLine);
}

void clearSearchStats(SearchContext& ctx) { ctx.stats = SearchStats{}; }

void startSearch(SearchContext& ctx) {
    ctx.iterationDepth = 0;
    ctx.nodeCount = 0;
    ctx.ply = 0;
    ctx.pollCounter = 0;
    ctx.sideSearchDepth = 0;
    ctx.nullMovesOnPath = 0;
    ctx.completedDepth = 0;
    ctx.completedLine.length = 0;
    ctx.completedLineCount = 0;
    ctx.nodesHandedOn = 0;
    ctx.helperNodes.store(0, std::memory_order_relaxed);
    ctx.tableHits.store(0, std::memory_order_relaxed);
}

void handOnHelperNodes(SearchContext& ctx) {
    // A context without mainContext is the main thread and keeps its own count.
    if (!ctx.mainContext) return;
    // Only nodes counted since the last hand-on are added: with nodeCount 900 and nodesHandedOn
    // 600, 300 are added and the mark becomes 900.
    ctx.mainContext->helperNodes.fetch_add(ctx.nodeCount - ctx.nodesHandedOn, std::memory_order_relaxed);
    ctx.nodesHandedOn = ctx.nodeCount;
}
