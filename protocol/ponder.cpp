#include "protocol/ponder.h"

#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "engine/makemove.h"
#include "notation/movetext.h"
#include "protocol/input.h"
#include "protocol/winboard.h"
#include "search/driver.h"
#include "search/pseudolegal.h"
#include "search/search.h"
#include "search/timecontrol.h"

void ponderAfterMove(Position& p, Move played) {
    // Lines held during the search are answered first: the GUI may be
    // waiting for a "pong" before it sends its move.
    if (linesWaiting()) return;
    if (!ponderEnabled || pvLength[0] < 2 || pv[0][0] != played || pv[0][1] == 0 || pv[0][1] == NULL_MOVE)
        return;
    const Move reply = pv[0][1];
    char text[MOVE_TEXT_SIZE];
    moveToText(text, reply);
    printf("We start pondering with move %s.\n", text);
    fflush(stdout);

    const int savedLength = pvLength[0];
    Move saved[PV_PLIES + 1];
    memcpy(saved, pv[0], sizeof(Move) * savedLength);
    pondering = true;
    if (!isMovePossible(p, reply)) {
        printf("Invalid move %s found when pondering.\n", text);
        fflush(stdout);
    } else {
        uint32_t undo = makeMove(p, reply);
        // A reply that leaves a dead draw or the mover in check is no game
        // to think about: the driver would declare the draw itself.
        bool replyLegal = p.sideToMove == BLACK ? !whiteInCheck(p) : !blackInCheck(p);
        if (replyLegal && !insufficientMaterial(p)) computerMove(p);
        // WinBoard never signals a ponder hit, so every ponder search ends
        // with the reply taken back; the opponent's line is still pending.
        unmakeMove(p, reply, undo);
        searchPly = 0;
    }
    pvLength[0] = savedLength;
    memcpy(pv[0], saved, sizeof(Move) * savedLength);
    pondering = false;
}
