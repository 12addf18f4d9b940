#include "protocol/gamereset.h"

#include "engine/makemove.h"
#include "protocol/winboard.h"
#include "search/engine.h"

void setUpGamePosition(bool initial) {
    newGame(engine, initial);
    engineColour = BLACK;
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
