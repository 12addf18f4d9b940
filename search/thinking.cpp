#include "search/thinking.h"

#include "engine/report.h"
#include "platform/platform.h"
#include "search/search.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"

namespace {
// The search counts its depth in eighths of a ply.
constexpr int DEPTH_PER_PLY = 8;
}  // namespace

void thinkingOutput(int score, bool parenthesised) {
    int length = pvLength[0];
    if (length < 0) length = 0;
    if (length > PV_PLIES) length = PV_PLIES;
    ThinkingLine line;
    line.score = score;
    line.parenthesised = parenthesised;
    line.depth = iterationDepth / DEPTH_PER_PLY;
    line.elapsedMs = (long long)(tickCount() - searchStart);
    line.nodes = nodeCount;
    line.moves = pv[0];
    line.length = length;
    reportThinking(line);
}
