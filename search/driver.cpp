#include "search/driver.h"

#include <cstdlib>

#include "book/book.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "search/ordertables.h"
#include "search/root.h"
#include "search/search.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "search/transposition.h"

int resignValue = DEFAULT_RESIGN_VALUE;
bool booksInPlay = true;
int maxSearchPlies = MAX_ITERATION_PLIES;

namespace {
// The table's age follows the move number, in eight steps.
constexpr int HASH_AGES = 8;
}

bool resignationDue(int score, int materialBalance) {
    return score <= -resignValue && materialBalance <= -resignValue;
}

void computerMove(Position& p) {
    whiteMated = blackMated = false;
    if (randomMode) seedRandomFromClock();
    searchStart = tickCount();
    iterationDepth = 0;
    nodeCount = 0;
    externalBookMove = false;
    computeMaterial(p);
    moveNow = false;
    discardMove = false;
    endgamePhase = inEndgamePhase(p);
    ageHistory();
    searchPly = 0;
    pollCounter = 0;
    sideSearchDepth = 0;
    nullMovesOnPath = 0;

    if (!uciMode && insufficientMaterial(p)) {
        reportGameEnd(GameEnd::DEAD_DRAW);
        gameOver = true;
        materialDraw = true;
        return;
    }

    pvLength[0] = 0;
    iterate(p, maxSearchPlies, booksInPlay);
    lastScore = iterationScore;
    rootBestMove = pvLength[0] > 0 ? pv[0][0] : NULL_MOVE;
    hashAge = (gamePlies(p) / 2 + 1) % HASH_AGES;

    if (discardMove) return;

    if (!analyzeMode && !pondering) {
        reportMoveNumber(gamePlies(p) / 2 + 1, gamePlies(p) % 2 ? BLACK : WHITE, externalBookMove);
    }

    // Neither a guess at the opponent's reply nor an analysis resigns.
    if (!uciMode && !pondering && !analyzeMode) {
        int us = p.sideToMove == BLACK ? BLACK : WHITE;
        int balance = p.material[us] - p.material[us ^ 1];
        if (resignationDue(lastScore, balance)) {
            gameOver = true;
            // The window shows the resignation as the opponent's win.
            if (windowMode) {
                if (us == WHITE) whiteMated = true;
                else blackMated = true;
            }
            reportResign(us);
            return;
        }
    }

    if (!gameOver && !pondering && !analyzeMode && rootBestMove != NULL_MOVE) playGameMove(p, rootBestMove, CALLER_DRIVER);
}
