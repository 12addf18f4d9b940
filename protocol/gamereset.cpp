#include "protocol/gamereset.h"

#include "engine/game.h"
#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "protocol/winboard.h"
#include "search/ordertables.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"

void setUpGamePosition(bool initial) {
    setUpPosition(gamePosition, initial);  // also clears the move list and result flags
    moveNow = false;
    lastScore = 0;
    bookMisses = 0;
    iterationDepth = 0;
    clearOrderingTables();
    engineColour = BLACK;
    gameTooLong = false;
    updateOutOfOpening(gamePosition);
}

void editSquare(Position& p, int square, int code) {
    int old = p.board[square];
    if (old & BLACK_BIT) removeBlackPiece(p, square, old);
    else if (old) removeWhitePiece(p, square, old);
    p.board[square] = (uint8_t)code;
    if (code & BLACK_BIT) addBlackPiece(p, square);
    else if (code) addWhitePiece(p, square);
    // A king taken off leaves its square behind; the one still on the
    // board is the king.
    for (int c = WHITE; c <= BLACK; c++)
        if (p.kings[c]) p.kingSquare[c] = bitScan(p.kings[c]);
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

void setSideToMove(Position& p, int side) {
    if (p.sideToMove == side) return;
    p.sideToMove = (uint8_t)side;
    p.hashKey = ~p.hashKey;
}

void clearEnPassant(Position& p) {
    p.hashKey ^= epKeys[p.epSquare] ^ epKeys[0];
    p.epSquare = 0;
}

bool takeBackGameMove(Position& p) {
    if (p.plyCount == 0) return false;
    if (gameStartPosition && p.plyCount <= gameStartPosition->plyCount) return false;
    static Position replay;
    if (gameStartPosition) {
        replay = *gameStartPosition;
    } else {
        replay = p;
        setUpPosition(replay, true);
    }
    for (int i = replay.plyCount; i < p.plyCount - 1; i++) playGameMove(replay, p.moveHistory[i], 4);
    p = replay;
    return true;
}
