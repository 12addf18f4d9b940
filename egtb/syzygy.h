// Syzygy endgame tables (WDL and DTZ), probed through the Fathom library.
// The folders are checked file by file before the library sees them: a
// table that is cut, empty, no file or of the wrong kind is refused with a
// message and never reaches a probe.
#pragma once
#include <string>
#include <vector>

#include "engine/position.h"

// The folders the tables come from, separated by ':' (';' on Windows), as
// the SyzygyPath option and brixa.ini's syzygypath give them; empty: none.
extern std::string syzygyPath;
// Interior nodes are probed from this remaining depth in plies on.
extern int syzygyProbeDepth;
// Wins and losses that the fifty-move rule turns into draws count as draws.
extern bool syzygy50MoveRule;
// Positions with more pieces than this (kings included) are not probed.
extern int syzygyProbeLimit;

constexpr int DEFAULT_SYZYGY_PROBE_DEPTH = 1;
constexpr int MAX_SYZYGY_PROBE_DEPTH = 100;
constexpr int MAX_SYZYGY_PIECES = 7;

// The outcome for the side to move, with the fifty-move rule's verdicts
// apart: a cursed win is won only without the rule.
enum SyzygyWdl : int { SYZYGY_LOSS = -2, SYZYGY_BLESSED_LOSS = -1, SYZYGY_DRAW = 0,
                       SYZYGY_CURSED_WIN = 1, SYZYGY_WIN = 2 };

// Whether this build can read Syzygy tables at all.
bool syzygySupported();

// Checks the folders of paths and hands the sound tables to the library;
// returns the lines that say what was found or refused. An empty paths
// releases the tables.
std::vector<std::string> syzygyInit(const std::string& paths);

// syzygyInit for a face: the folders become syzygyPath and each line of
// the outcome goes out as a message.
void useSyzygyPath(const std::string& paths);

// The most pieces of the usable tables, 0 when none are loaded.
int syzygyPieces();

// Whether p can be asked at all: a class within the tables and the probe
// limit, no castling right left.
bool syzygyCovers(const Position& p);

// The outcome of p for the side to move as if the fifty-move count were 0;
// false when the tables cannot answer.
bool syzygyProbeWdl(const Position& p, SyzygyWdl& wdl);

// The verdict of each legal move at a root the tables cover, counted with
// the fifty-move count of p: the outcome for the side to move after it and
// the distance (in plies) to the next capture or pawn move of the winning
// line.
struct SyzygyMoveVerdict {
    int from;
    int to;
    // The piece type promoted to (QUEEN ... KNIGHT), or 0.
    int promotion;
    SyzygyWdl wdl;
    int dtz;
};
struct SyzygyRootVerdicts {
    // False when the tables lack a file the answer needs.
    bool known = false;
    // Only the WDL tables answered: the distances are unknown (0).
    bool withoutDistance = false;
    int count = 0;
    SyzygyMoveVerdict moves[256];
};
void syzygyProbeRoot(const Position& p, SyzygyRootVerdicts& verdicts);

// The position's own outcome and distance to the next zeroing move, with
// the fifty-move count of p (as the dtz command of the tables' own tools
// prints it); false when unknown.
bool syzygyProbeDtz(const Position& p, SyzygyWdl& wdl, int& dtz);

void syzygyRelease();
