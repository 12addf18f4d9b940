// The clocks the GUIs give: WinBoard's "level", "time", "st" and "sd", and
// UCI's "go" line, turned into the budget of the next search. The budget
// computations are pure functions; the command handlers apply their result
// to the search's globals.
#pragma once

// How "level" set the clock: a number of moves per period, the whole game in
// one period, or a period with an increment per move.
enum : int { MOVES_PER_PERIOD = 0, SUDDEN_DEATH = 1, INCREMENT = 2 };

struct TimeControl {
    int movesPerPeriod;
    int baseMinutes;
    int baseSeconds;
    double increment;                // seconds, with a fraction ("level 0 0:10 0.1")
    long long incrementCentiseconds; // only in increment mode; wide, for any increment a GUI sends
    int mode;                        // MOVES_PER_PERIOD, SUDDEN_DEATH or INCREMENT
    long long moveTimeCentiseconds;  // "st": a fixed time per move, 0 when none
};

extern TimeControl timeControl;

// What the GUI's side of the pipe costs a move, in milliseconds: every clock
// keeps this much back (UCI "Move Overhead", "overhead" in brixa.ini).
constexpr int DEFAULT_MOVE_OVERHEAD_MS = 50;
constexpr int MAX_MOVE_OVERHEAD_MS = 5000;
extern int moveOverheadMs;
// The value within 0 ... MAX_MOVE_OVERHEAD_MS.
int clampMoveOverhead(long long ms);
// The budgets computed so far in this game; newGame clears them.
extern float timeLimitSum;
extern int timeLimitCount;

// What a clock gives the search: timeLimit and the nodes between two looks
// at the clock.
struct Budget {
    float timeLimit;  // centiseconds, before timeFactor
    int clockCheckInterval;
};

// Pure: "level" read into tc (fields that cannot be read keep their values;
// a later "st" no longer applies).
void readLevel(const char* line, TimeControl& tc);
// Pure: the clock of a "time" or "otim" line in centiseconds; a negative
// clock is no time at all.
int readClock(const char* line);
// Pure: the budget of a "time" line with t centiseconds on the engine's
// clock, given the budgets of this game so far.
Budget winboardBudget(const TimeControl& tc, int t, int plyCount, float limitSum, int limitCount, float share,
                      int overheadMs = DEFAULT_MOVE_OVERHEAD_MS);
// Pure: the budget of "st", capped by the clock when a "time" line gave one
// (t < 0 for none).
Budget fixedMoveBudget(long long moveCentiseconds, long long t, float share,
                       int overheadMs = DEFAULT_MOVE_OVERHEAD_MS);

// The WinBoard handlers: they set timeLimit and clockCheckInterval.
void levelCommand(const char* line);
void timeCommand(const char* line, int plyCount);
// Handles "level", "time", "otim", "st" and "sd"; false for other lines.
bool winboardClockCommand(const char* line, int plyCount);
// A new game: no budgets computed yet, and no depth limit from "sd".
void clearTimeStatistics();

// A UCI "go" line, read by words. A value that is missing or negative is 0.
struct GoValue {
    bool given;
    long long value;
};
struct GoLine {
    bool infinite;
    bool ponder;
    GoValue wtime, btime, winc, binc, movesToGo, moveTime, depth, nodes, mate;
};
struct GoBudget {
    float timeLimit;  // centiseconds, before timeFactor
    int clockCheckInterval;
    int maxPlies;
    long long nodeLimit;  // 0 for none
};
GoLine parseGoLine(const char* line);
// Pure: the limits of a go line for the side to move at the given ply.
GoBudget goBudget(const GoLine& go, int sideToMove, int plyCount, float share,
                  int overheadMs = DEFAULT_MOVE_OVERHEAD_MS);
