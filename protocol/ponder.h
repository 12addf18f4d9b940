// Pondering in the WinBoard face: after its move the engine searches the
// reply it expects while the opponent thinks, and gives the search up as
// soon as the opponent's line arrives.
#pragma once
#include "engine/position.h"

// After the engine played `played` in the game: ponders while pondering is
// enabled and the last variation began with that move and has a reply.
// Leaves the game, the variation and the flags as they were; the line that
// ended the ponder search stays pending.
void ponderAfterMove(Move played);
