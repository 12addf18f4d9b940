// The players' clocks of a game in the window: the time each side has
// left, the one that runs, the flag, and what take-backs give back. Plain
// code on millisecond ticks, so that the rules can be checked without a
// window or a real clock.
#pragma once
#include <cstdint>
#include <vector>

struct GameClock {
    bool on = false;
    int64_t baseMs = 0;
    int64_t incrementMs = 0;
    int64_t leftMs[2] = {0, 0};
    // The colour whose clock runs, -1 when both stand.
    int running = -1;
    uint32_t since = 0;
    // The colour whose flag fell, -1 while neither.
    int flagged = -1;
    // Both sides' times after each ply of the game, from the ply the clock
    // was set at up to the last move made, so that stepping through the
    // game gives each position its times back.
    std::vector<int64_t> byPly;
    int firstPly = 0;
    int lastPly = 0;
};

// The window's one clock.
extern GameClock gameClock;

// A new control (base 0: no clock); both sides get the base time at the
// game's present ply.
void setClockControl(GameClock& c, int64_t baseMs, int64_t incrementMs, int plies);
// Both sides' full time again at this ply, both clocks standing: a new game,
// a loaded game or position.
void resetClock(GameClock& c, int plies);
// The time left of one side at `now`.
int64_t clockLeft(const GameClock& c, int colour, uint32_t now);
// The side's clock runs from `now` (nothing when there is no clock or a
// flag has fallen).
void startClock(GameClock& c, int colour, uint32_t now);
// The running clock stands; its side is charged the time since it started.
void stopClock(GameClock& c, uint32_t now);
// The mover made a move at `now`, which gave the game `plies` half-moves:
// the mover is charged and gets the increment, and the other side's clock
// runs.
void clockAfterMove(GameClock& c, int mover, int plies, uint32_t now);
// The game went back or forward to `plies` half-moves: the times that side
// had then, both clocks standing, no flag.
void clockToPly(GameClock& c, int plies);
// The colour whose running clock has reached zero at `now`, else -1.
int flagFalling(const GameClock& c, uint32_t now);
// The flag of this side has fallen: its time is 0 and both clocks stand.
void flagFalls(GameClock& c, int colour);

// The time as players read it: "m:ss", and "m:ss.t" under ten seconds
// (tenths cut, not rounded, so 0:00.0 shows only when the time is up).
void formatClock(int64_t ms, char* out, int size);
// The time dialog's clock: "minutes" or "minutes+seconds a move" ("5+3",
// "0.5", "40+0"), blank for no clock. "" when read, else the message.
const char* readClockText(const char* text, int64_t& baseMs, int64_t& incrementMs);
void formatClockText(const GameClock& c, char* out, int size);
// The budget of the computer's move on its clock, as the search's time
// limit (centiseconds before the window's time factor of one half).
float clockTimeLimit(int64_t leftMs, int64_t incrementMs);
