// WinBoard time control: "level" fills the time-control record, "time"
// turns the engine's remaining time into the budget of the next search.
#pragma once

// How "level" set the clock: a number of moves per period, the whole game in
// one period, or a period with an increment per move.
enum : int { MOVES_PER_PERIOD = 0, SUDDEN_DEATH = 1, INCREMENT = 2 };

struct TimeControl {
    int movesPerPeriod;
    int baseMinutes;
    int baseSeconds;
    int increment;             // seconds
    long long incrementCentiseconds; // only in increment mode; wide, for any increment a GUI sends
    int mode;                  // MOVES_PER_PERIOD, SUDDEN_DEATH or INCREMENT
};

extern TimeControl timeControl;
// The budgets computed so far in this game; newGame clears them.
extern float timeLimitSum;
extern int timeLimitCount;

void levelCommand(const char* line);
void timeCommand(const char* line, int plyCount);
void clearTimeStatistics();
