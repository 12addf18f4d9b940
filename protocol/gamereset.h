// The protocols' new game, and the edits of a position built aside that
// WinBoard's edit mode and the window's set-up make.
#pragma once
#include "engine/position.h"

// A new game through the engine door from the start position or an empty
// board, with the engine on Black.
void setUpGamePosition(bool initial);

// Puts a piece (or nothing, for EMPTY) on a square, replacing whatever stood
// there, and keeps the key and the material sums in step.
void editSquare(Position& p, int square, int code);
// Gives the move to a side; the key follows.
void setSideToMove(Position& p, int side);
