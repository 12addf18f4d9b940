// Engine-mode input: the two line readers, the probe for waiting input and
// the decision whether input that arrived during a search stops it.
#pragma once
#include <cstddef>
#include <string>

#include "engine/mode.h"

// A WinBoard line holds at most 199 characters besides its line end; a
// longer line is reported and dropped whole.
constexpr int COMMAND_BUFFER_SIZE = 200;
// A UCI line may be as long as a game needs: a "position" line spends at
// most six characters on a half-move, so a megabyte holds far more plies
// than any game record. A longer line is reported and dropped whole.
constexpr size_t UCI_LINE_LIMIT = size_t{1} << 20;

// A line that stopCheck read during a search; the protocol loop takes it
// before reading anything new.
extern std::string pendingLine;
extern bool linePending;

// Lines that arrived while the engine thought on its own move and that wait,
// in order, until it has moved: "ping" (answered after the move, as GUIs
// expect), a declined "draw", "time" and "level" (for the next move) and
// lines the main loop acts on. The command reader takes them first.
bool takeHeldLine(char* line, int size);
bool linesWaiting();

// WinBoard's "cores N": the searches from the next one on use N threads
// (at most 64). True when the line is that command, whatever its number.
bool coresCommand(const char* line);
extern bool xboardSeen;
// UCI: a "stop" or "ponderhit" (or a line that ends the search) reached the
// running search; the UCI loop clears it before each "go".
extern bool searchReleased;

// A line of nothing but blanks is no command in either protocol.
bool isBlankLine(const char* line);

// Next non-blank command line, without its newline. Ends the program when
// the first command is neither "xboard" nor "uci", and at end of input.
const char* readCommand();
// Next UCI line, without its newline (may be blank).
const char* readUciLine();
// Non-zero when input is waiting; never blocks.
int inputAvailable();
// Called by the search when input is waiting: true when the search must
// stop. A blank line is read and passed over.
bool stopCheck();
// True when a line is pending or has arrived (it is then read and left
// pending for the protocol loop); never blocks for a line that has not
// begun. A blank line is read and passed over.
bool lineArrived();
