/*
 * Rebuilds a position's game record after an edit and builds the colour-exchanged position.
 * reversePosition finishes with restartGameRecord, so both leave a record that starts at the
 * current position.
 */
#include "ui/positionedit.h"

#include "engine/game.h"
#include "engine/move.h"
#include "protocol/gamereset.h"

void restartGameRecord(Position& p) {
    int side = p.sideToMove;
    int halfmoveClock = p.halfmoveClock;
    int fullmoveNumber = p.fullmoveNumber;
    int reversiblePlies = p.reversiblePlies;
    // The record restarts with White to move and fresh keys; for Black the no-move is played as
    // the first ply, which makes Black to move again at ply count 1.
    p.plyCount = 0;
    p.sideToMove = WHITE;
    p.hashKey = computeHashKey(p);
    p.keyHistory[0] = p.hashKey;
    if (side == BLACK) playGameMove(p, NULL_MOVE, 8);
    // Restored because playing the no-move changes the counters.
    p.halfmoveClock = halfmoveClock;
    p.fullmoveNumber = fullmoveNumber;
    p.reversiblePlies = reversiblePlies;
}

// Keeps the file and mirrors the rank: square 12 goes to 52.
static int mirrorSquare(int sq) { return (7 - (sq >> 3)) * 8 + (sq & 7); }

void reversePosition(const Position& from, Position& to) {
    to = from;
    setUpPosition(to, false);
    for (int sq = 0; sq < 64; sq++)
        if (from.board[sq]) editSquare(to, mirrorSquare(sq), from.board[sq] ^ BLACK_BIT);
    uint32_t c = from.castling;
    // Each white castling flag is shifted onto its black counterpart and each black flag onto the
    // white one.
    to.castling = ((c & WHITE_CASTLED) >> 1) | ((c & BLACK_CASTLED) << 1) |
                  ((c & WHITE_QUEENSIDE) >> 2) | ((c & BLACK_QUEENSIDE) << 2) |
                  ((c & WHITE_KINGSIDE) >> 2) | ((c & BLACK_KINGSIDE) << 2);
    to.epSquare = from.epSquare ? (uint32_t)mirrorSquare((int)from.epSquare) : 0;
    to.halfmoveClock = from.halfmoveClock;
    to.fullmoveNumber = from.fullmoveNumber;
    to.reversiblePlies = from.reversiblePlies;
    to.sideToMove = (uint8_t)(from.sideToMove ^ 1);
    computeMaterial(to);
    restartGameRecord(to);
}
