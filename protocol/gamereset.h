// Changes to the game position made on behalf of the protocols, which also
// reset what the layers above the engine keep about the game.
#pragma once
#include "engine/position.h"

// Sets up the game position (the start position or an empty board) and
// clears the per-game state of the search, the evaluation and the protocol:
// stop flag, last score, book misses, iteration depth, node count, history
// and killers, result flags, the engine's colour.
void setUpGamePosition(bool initial);

// Puts a piece (or nothing, for EMPTY) on a square, replacing whatever stood
// there, and keeps the key and the material sums in step.
void editSquare(Position& p, int square, int code);
// Gives the move to a side; the key follows.
void setSideToMove(Position& p, int side);
// Takes back the last `plies` half-moves of the game record by replaying the
// game from its start without them. False, with the game unchanged, when the
// record holds fewer moves since its start or the replay refuses a move.
bool takeBackGameMoves(Position& p, int plies);
// Room for the next move of the game p: a full record drops its oldest
// half-moves, and the position before the kept ones becomes the start that
// a take-back replays from.
void makeRoomForGameMove(Position& p);
