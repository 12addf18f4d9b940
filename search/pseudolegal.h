// The test a remembered move (from the transposition table or an internal
// search) must pass before the search makes it in a position.
#pragma once
#include "engine/move.h"

// True when m could be a generated move of p as far as the pieces go: the
// right piece of the side to move, a reachable target holding what the word
// says it captures, a consistent promotion and en-passant flag. Whether the
// king is left attacked, or castles through an attack, is not tested.
bool isMovePossible(const Position& p, Move m);
