// Engine-mode input: the two line readers, the probe for waiting input and
// the decision whether input that arrived during a search stops it.
#pragma once
#include "engine/mode.h"

// A WinBoard line holds at most 199 characters besides its line end, a UCI
// line at most 3997 with its newline. A longer line is reported and dropped
// whole.
constexpr int COMMAND_BUFFER_SIZE = 200;
constexpr int UCI_BUFFER_SIZE = 4000;
constexpr int UCI_LINE_MAX = 3997;

// A line that stopCheck read during a search; the protocol loop takes it
// before reading anything new. Room for a whole UCI line.
extern char pendingLine[UCI_BUFFER_SIZE];
extern bool linePending;

// Lines that arrived while the engine thought on its own move and that wait,
// in order, until it has moved: "ping" (answered after the move, as GUIs
// expect) and a declined "draw". The command reader takes them first.
bool takeHeldLine(char* line, int size);
bool linesWaiting();
extern bool xboardSeen;
// UCI: a "stop" or "ponderhit" (or a line that ends the search) reached the
// running search; the UCI loop clears it before each "go".
extern bool searchReleased;

// Next non-empty command line, without its newline. Ends the program when
// the first command is neither "xboard" nor "uci", and at end of input.
const char* readCommand();
// Next UCI line, without its newline (may be empty).
const char* readUciLine();
// Non-zero when input is waiting; never blocks.
int inputAvailable();
// Called by the search when input is waiting: true when the search must stop.
bool stopCheck();
// True when a line is pending or has arrived (it is then read and left
// pending for the protocol loop); never blocks for a line that has not begun.
bool lineArrived();
