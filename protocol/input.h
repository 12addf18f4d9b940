// Engine-mode input: the two line readers, the probe for waiting input and
// the decision whether input that arrived during a search stops it.
#pragma once

// A WinBoard line holds at most 199 characters besides its line end, a UCI
// line at most 3997 with its newline. A longer line is reported and dropped
// whole.
constexpr int COMMAND_BUFFER_SIZE = 200;
constexpr int UCI_BUFFER_SIZE = 4000;
constexpr int UCI_LINE_MAX = 3997;

// A line that stopCheck read during a search; the protocol loop takes it
// before reading anything new.
extern char pendingLine[COMMAND_BUFFER_SIZE];
extern bool linePending;
extern bool uciMode;
extern bool xboardSeen;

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
