// WinBoard time control: "level" fills the time-control record, "time"
// turns the engine's remaining time into the budget of the next search.
#pragma once

struct TimeControl {
    int movesPerPeriod;
    int baseMinutes;
    int baseSeconds;
    int increment;             // seconds
    long long incrementCentiseconds; // only in increment mode; wide, for any increment a GUI sends
    int mode;                  // 0 moves per period, 1 sudden death, 2 increment
};

extern TimeControl timeControl;
// The budgets computed so far in this game; newGame clears them.
extern float timeLimitSum;
extern int timeLimitCount;

void levelCommand(const char* line);
void timeCommand(const char* line, int plyCount);
void clearTimeStatistics();
