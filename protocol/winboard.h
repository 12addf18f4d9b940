// The WinBoard protocol: the main loop after "xboard", its command reader,
// the game it follows and the result lines.
#pragma once
#include "engine/move.h"

extern int engineColour;
extern bool forceMode;
extern bool postThinking;
extern bool ponderEnabled;

// A move as the GUI typed it: squares, and the promotion piece named by the
// fifth character (0 without one).
struct CoordinateMove {
    int from;
    int to;
    int promotion;
};

// Reads "e2e4", "e2-e4", "e7e8q"; false when the text is no move.
bool parseCoordinateMove(const char* text, CoordinateMove& move);

void newGame();
// A clock line ("time", "otim", "level", "st", "sd") that arrives during an
// analysis: it sets the clock of the game that follows the analysis, which
// itself runs on without a clock. False for any other line.
bool clockLineDuringAnalysis(const char* line);
// The next line the main loop must act on; handles every other command.
const char* readWinboardCommand();
// Tests the game position for mate, stalemate and repetition; true when the
// game is over. Runs even when the game is already over.
bool winboardGameOverTest();
void reportResult();
[[noreturn]] void runWinboardLoop();
