// What the board marks besides the pieces: the last move played, the
// squares a picked-up piece may go to, and the hint for the position on
// the board. Plain code, so that the rules can be checked without a window.
#pragma once
#include <cstdint>

#include "engine/move.h"
#include "engine/position.h"

// The last move of the game record, or NULL_MOVE when there is none (an
// empty record, or the no-move that lets a record start with Black).
Move lastMoveOf(const Position& p);
// The squares the piece on `from` may go to by a legal move, one bit per
// square; empty when `from` holds no piece of the side to move.
uint64_t targetSquares(Position& p, int from);

// A hint belongs to the position it was searched in: it is shown only while
// that position is on the board.
struct Hint {
    Move move = NULL_MOVE;
    uint64_t key = 0;
    int plies = -1;
};
Hint hintFor(const Position& p, Move m);
// The hint's move when it was searched in p, else NULL_MOVE.
Move hintShownIn(const Hint& h, const Position& p);
