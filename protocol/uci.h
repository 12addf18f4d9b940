// The UCI protocol loop.
#pragma once

[[noreturn]] void runUciLoop();

// Makes UCI's the face that reports: remarks and errors as "info string"
// lines, thinking as "info" lines. Neither resignation nor a dead draw is
// reported in UCI.
void installUciReporter();

// On from the start, as the Ponder option announces, and set by
// "setoption name Ponder value true|false": "bestmove" then names the
// expected reply after "ponder".
extern bool uciPonder;

// What one "go" asked for besides its limits: an analysis without end, a
// search on the expected reply. Both end only when the GUI says so.
struct GoRequest {
    bool infinite;
    bool ponder;
};

// A line that ends a running search, to be acted on after its "bestmove":
// "stop", and the commands that change the game or the engine
// ("position", "ucinewgame", "setoption", "go"). "isready", "ponderhit"
// and "quit" have their own effects; "debug", "register", "uci", blank
// lines and lines no command knows change nothing and are passed over.
bool uciLineEndsSearch(const char* line);

// The command step's handlers, one line each.
// "setoption name <name> value <value>": Hash, NalimovPath, Ponder, OwnBook
// in any letter case; other names are ignored.
void setUciOption(const char* line);
// "position startpos|fen <fen> [moves ...]": a FEN that cannot be used is
// reported and the previous position stays; the moves are played up to the
// first one that is not legal.
void setUciPosition(const char* line);
// "go ...": sets timeLimit, clockCheckInterval, pondering, the depth and
// node limits and the engine's colour for the side to move.
GoRequest readGoLine(const char* line);
