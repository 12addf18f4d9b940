#include "search/thinking.h"

#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "search/search.h"
#include "search/transposition.h"

namespace {
// The search counts its depth in eighths of a ply.
constexpr int DEPTH_PER_PLY = 8;
}  // namespace

void thinkingOutput(const SearchContext& ctx, int score, bool parenthesised) {
    // The lines of several best moves go out together once the iteration
    // has ranked them.
    if (ctx.holdRootThinking || ctx.mainContext) return;
    int length = ctx.pvLength[0];
    if (length < 0) length = 0;
    if (length > PV_PLIES) length = PV_PLIES;
    ThinkingLine line;
    // A root the Syzygy tables know shows their verdict until the search
    // proves a mate.
    line.score = ctx.syzygyRootKnown && mateInMoves(score) == 0 ? ctx.syzygyRootScore : score;
    line.parenthesised = parenthesised;
    line.depth = ctx.iterationDepth / DEPTH_PER_PLY;
    line.elapsedMs = (long long)(tickCount() - ctx.limits.searchStart);
    line.nodes = searchNodes(ctx);
    line.moves = ctx.pv[0];
    line.length = length;
    line.rank = ctx.multiPvRank;
    if (tablebasesFound || syzygyPieces() > 0) line.tableHits = ctx.tableHits.load(std::memory_order_relaxed);
    reportThinking(line);
}
