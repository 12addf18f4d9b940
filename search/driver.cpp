#include "search/driver.h"

#include <cstdlib>

#include "book/book.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/ordertables.h"
#include "search/parallel.h"
#include "search/root.h"
#include "search/search.h"
#include "search/transposition.h"

int resignValue = DEFAULT_RESIGN_VALUE;
bool booksInPlay = true;

namespace {
// The table's age follows the move number, in eight steps.
constexpr int HASH_AGES = 8;
}

bool resignationDue(int score, int materialBalance) {
    return score <= -resignValue && materialBalance <= -resignValue;
}

void computerMove(Engine& e, Position& p) {
    SearchContext& ctx = *e.search;
    SearchLimits& limits = e.limits;
    Game& game = e.game;
    // A mate found earlier is set aside; the game stays over.
    if (game.result == WHITE_MATED || game.result == BLACK_MATED) game.result = GAME_OVER;
    if (randomMode) seedRandomFromClock();
    limits.searchStart = tickCount();
    limits.timeFactor = timeFactor;
    limits.gameDecided = gameOver(game);
    startSearch(ctx);
    ctx.externalBookMove = false;
    computeMaterial(p);
    limits.discardMove = false;
    ctx.endgamePhase = inEndgamePhase(p);
    ageHistory(ctx);

    if (!uciMode && insufficientMaterial(p)) {
        reportGameEnd(GameEnd::DEAD_DRAW);
        game.result = MATERIAL_DRAW;
        return;
    }

    ctx.pvLength[0] = 0;
    // Several lines are analysis: the position is searched and shown with
    // its best lines, whatever the books would play.
    const bool books = booksInPlay && limits.multiPv == 1;
    iterateWithHelpers(ctx, e.team, searchThreads, p, limits.maxPlies, books);
    ctx.lastScore = ctx.iterationScore;
    ctx.rootBestMove = ctx.pvLength[0] > 0 ? ctx.pv[0][0] : NULL_MOVE;
    const Move chosen = ctx.rootBestMove;
    const bool pondering = limits.pondering;
    hashAge = (gamePlies(p) / 2 + 1) % HASH_AGES;

    if (limits.discardMove) return;

    if (!analyzeMode && !pondering) {
        reportMoveNumber(gamePlies(p) / 2 + 1, gamePlies(p) % 2 ? BLACK : WHITE, ctx.externalBookMove);
    }

    // Neither a guess at the opponent's reply nor an analysis resigns.
    if (!uciMode && !pondering && !analyzeMode) {
        int us = p.sideToMove == BLACK ? BLACK : WHITE;
        int balance = p.material[us] - p.material[us ^ 1];
        if (resignationDue(ctx.lastScore, balance)) {
            // The window shows the resignation as the opponent's win.
            if (windowMode) game.result = us == WHITE ? WHITE_MATED : BLACK_MATED;
            else game.result = GAME_OVER;
            reportResign(us);
            return;
        }
    }

    if (!gameOver(game) && !pondering && !analyzeMode && chosen != NULL_MOVE) playGameMove(p, chosen, CALLER_DRIVER);
}
