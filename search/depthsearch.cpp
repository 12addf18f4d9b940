#include "search/depthsearch.h"

#include <cstring>

#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/ordertables.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "search/transposition.h"

namespace {
constexpr int ONE_PLY = 8;
}

DepthSearchResult searchToDepth(Position& p, int plies) {
    DepthSearchResult result{};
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
    pvLength[0] = 0;

    const bool inCheck = sideToMoveInCheck(p);
    int savedLength = 0;
    Move saved[PV_PLIES + 1];
    int last = 0;
    for (int depth = 1; depth <= plies; depth++) {
        iterationDepth = depth * ONE_PLY;
        moveNow = false;
        bookMoveAtRoot = false;
        savedLength = pvLength[0];
        if (savedLength > 0) memcpy(saved, pv[0], sizeof(Move) * savedLength);
        clearKillers();
        Move mark = ROOT_MARK;
        int r = search(p, iterationDepth, ROOT_ALPHA, ROOT_BETA, true, mark, inCheck);
        if (moveNow) {
            result.stopped = true;
            if (pvLength[0] == 0) {
                pvLength[0] = savedLength;
                memcpy(pv[0], saved, sizeof(Move) * savedLength);
            } else {
                result.depth = depth;
            }
            break;
        }
        last = r;
        result.depth = depth;
        if (noMoveAtRoot || r == MATE_VALUE || r == -MATE_VALUE) break;
    }
    result.score = last;
    result.pvLength = pvLength[0];
    memcpy(result.pv, pv[0], sizeof(Move) * result.pvLength);
    result.nodes = nodeCount;
    return result;
}
