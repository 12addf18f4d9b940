// The WinBoard protocol: the main loop after "xboard", its command reader,
// the game it follows and the result lines.
#pragma once
#include <cstdint>

#include "engine/move.h"

extern int engineColour;
extern bool forceMode;
extern bool analyzeMode;
extern bool drawAccepted;
extern int skipMoves;

void newGame();
[[noreturn]] void runWinboardLoop();
