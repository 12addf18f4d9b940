#include "protocol/ponder.h"

#include <cstdio>
#include <cstring>

#include "notation/movetext.h"
#include "protocol/input.h"
#include "protocol/winboard.h"
#include "search/pseudolegal.h"
#include "search/search.h"
#include "search/engine.h"

void ponderAfterMove(Move played) {
    SearchContext& ctx = *engine.search;
    // Lines held during the search are answered first: the GUI may be
    // waiting for a "pong" before it sends its move.
    if (linesWaiting()) return;
    if (!ponderEnabled || ctx.pvLength[0] < 2 || ctx.pv[0][0] != played || ctx.pv[0][1] == 0 ||
        ctx.pv[0][1] == NULL_MOVE)
        return;
    const Move reply = ctx.pv[0][1];
    char text[MOVE_TEXT_SIZE];
    moveToText(text, reply);
    printf("We start pondering with move %s.\n", text);
    fflush(stdout);

    const int savedLength = ctx.pvLength[0];
    Move saved[PV_PLIES + 1];
    memcpy(saved, ctx.pv[0], sizeof(Move) * savedLength);
    engine.limits.pondering = true;
    const Position& game = engine.game.position;
    if (!isMovePossible(game, reply)) {
        printf("Invalid move %s found when pondering.\n", text);
        fflush(stdout);
    } else {
        // WinBoard never signals a ponder hit, so every ponder search ends
        // with the game as it was; the opponent's line is still pending.
        engine.limits.stop = false;
        ponder(engine, reply);
    }
    ctx.pvLength[0] = savedLength;
    memcpy(ctx.pv[0], saved, sizeof(Move) * savedLength);
    engine.limits.pondering = false;
}
