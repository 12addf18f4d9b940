#include "search/depthsearch.h"

#include <cstring>

#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/root.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"

DepthSearchResult searchToDepth(Position& p, int plies) {
    searchStart = tickCount();
    iterationDepth = 0;
    nodeCount = 0;
    moveNow = false;
    pollCounter = 0;
    sideSearchDepth = 0;
    nullMovesOnPath = 0;
    searchPly = 0;
    computeMaterial(p);
    endgamePhase = inEndgamePhase(p);

    iterate(p, plies, false);

    DepthSearchResult result{};
    result.stopped = moveNow;
    result.depth = iterationDepth / 8;
    result.score = iterationScore;
    result.pvLength = pvLength[0];
    memcpy(result.pv, pv[0], sizeof(Move) * result.pvLength);
    result.nodes = nodeCount;
    return result;
}
