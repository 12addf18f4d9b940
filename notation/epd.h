// Stepping through an EPD test suite: the current line number is kept
// between runs in "epdNr.txt" in the working directory.
#pragma once
#include <string>
#include "engine/game.h"
#include "engine/position.h"

// The window's commands that choose a suite line.
enum : int {
    EPD_FIRST_POSITION = 1018,
    EPD_NEXT_POSITION = 1024,
    EPD_PREVIOUS_POSITION = 1025,
    EPD_CHOOSE_POSITION = 1027
};

// Longest suite line kept; the rest of a longer line is cut.
constexpr int EPD_LINE_MAX = 498;

extern const char* const epdNumberFileName;
// The 1-based number of the current suite line.
extern int epdNumber;
// The text of the suite line read last.
extern char currentEpdLine[EPD_LINE_MAX + 1];

// A name whose extension is neither ".fen" nor ".epd" becomes name.fen or
// name.epd, whichever opens first; otherwise it stays as it is.
std::string completePositionFileName(const char* name);

// Loads a position file, or a line of a test suite when the completed name
// ends in ".epd": the number is read from "epdNr.txt" when it exists, set
// to 1 (first), moved by one (next, previous) or set to chosenNumber
// (choose); a number outside the suite goes back to line 1. The number is
// written back and the line read with its "bm" moves. Returns "" or the
// loader's message; an unknown command is also reported as an unrecoverable
// error. The callers' game reset is described in notation/fen.h.
const char* loadTestSuitePosition(Game& g, const char* fileName, int command, int chosenNumber);
