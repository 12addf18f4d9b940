#include "search/driver.h"

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "platform/platform.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"

int resignValue = DEFAULT_RESIGN_VALUE;

// Until the search exists the engine plays the first legal move; while
// analysing it waits for the input that ends the analysis.
void computerMove(Position& p) {
    whiteMated = blackMated = false;
    searchStart = tickCount();
    iterationDepth = 0;
    nodeCount = 0;
    searchPly = 0;
    if (analyzeMode) {
        while (!(inputStopsSearch && inputStopsSearch())) sleepMilliseconds(10);
        return;
    }
    int start = moveList.count;
    generateMoves(p, moveList, false);
    rootBestMove = moveList.count > start ? moveList.entries[start].move : NULL_MOVE;
    moveList.count = start;
    lastScore = 0;
    if (rootBestMove != NULL_MOVE) playGameMove(p, rootBestMove, CALLER_DRIVER);
}
