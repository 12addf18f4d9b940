// Whole-position edits of the window: the colour-mirrored position and a
// game record restarted at the current position.
#pragma once
#include "engine/position.h"

// Empties the game record of p and keeps its position: length 0, or length
// 1 with the no-move first when Black is to move. Keys follow.
void restartGameRecord(Position& p);
// The position with the colours exchanged: rank r goes to rank 7 - r, the
// side to move and the castling bits change sides, the en-passant square is
// mirrored; the counters stay. Its record is restarted.
void reversePosition(const Position& from, Position& to);
