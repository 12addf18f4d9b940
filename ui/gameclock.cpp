#include "ui/gameclock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

GameClock gameClock;

constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t MS_PER_MINUTE = 60 * MS_PER_SECOND;
// Tenths are shown below this.
constexpr int64_t TENTHS_BELOW_MS = 10 * MS_PER_SECOND;
// The dialog takes up to ten hours a side and ten minutes a move.
constexpr double MAX_BASE_MINUTES = 600.0;
constexpr double MAX_INCREMENT_SECONDS = 600.0;
constexpr int CLOCK_TEXT_MAX = 40;
// The computer plans its clock as if this many moves were still to come,
// keeps back a reserve against the window's own delays, and never spends
// more than a third of what is left on one move.
constexpr int64_t PLANNED_MOVES = 30;
constexpr int64_t RESERVE_MS = 300;
constexpr int64_t LARGEST_SHARE = 3;
constexpr int64_t SHORTEST_BUDGET_MS = 10;
// The search's limit is in centiseconds and halved by the window's time
// factor: one millisecond is a fifth of a unit.
constexpr float MS_PER_LIMIT_UNIT = 5.0f;

static const char* const CLOCK_WRONG_FORMAT = "Wrong format";

static void record(GameClock& c, int plies) {
    if (plies < c.firstPly) return;
    size_t need = (size_t)(plies - c.firstPly + 1) * 2;
    if (c.byPly.size() < need) c.byPly.resize(need);
    c.byPly[(size_t)(plies - c.firstPly) * 2] = c.leftMs[0];
    c.byPly[(size_t)(plies - c.firstPly) * 2 + 1] = c.leftMs[1];
    c.lastPly = plies;
}

void setClockControl(GameClock& c, int64_t baseMs, int64_t incrementMs, int plies) {
    c.on = baseMs > 0;
    c.baseMs = c.on ? baseMs : 0;
    c.incrementMs = c.on ? incrementMs : 0;
    resetClock(c, plies);
}

void resetClock(GameClock& c, int plies) {
    c.leftMs[0] = c.leftMs[1] = c.baseMs;
    c.running = -1;
    c.flagged = -1;
    c.byPly.clear();
    c.firstPly = plies < 0 ? 0 : plies;
    record(c, c.firstPly);
}

int64_t clockLeft(const GameClock& c, int colour, uint32_t now) {
    int64_t left = c.leftMs[colour & 1];
    // Tick counts wrap after 49 days; the difference is still right.
    if (c.running == colour) left -= (int64_t)(uint32_t)(now - c.since);
    return left > 0 ? left : 0;
}

void startClock(GameClock& c, int colour, uint32_t now) {
    if (!c.on || c.flagged >= 0) return;
    if (c.running >= 0 && c.running != colour) stopClock(c, now);
    if (c.running == colour) return;
    c.running = colour & 1;
    c.since = now;
}

void stopClock(GameClock& c, uint32_t now) {
    if (c.running < 0) return;
    c.leftMs[c.running] = clockLeft(c, c.running, now);
    c.running = -1;
}

void clockAfterMove(GameClock& c, int mover, int plies, uint32_t now) {
    if (!c.on || c.flagged >= 0) return;
    if (c.running == mover) stopClock(c, now);
    c.running = -1;
    c.leftMs[mover & 1] += c.incrementMs;
    record(c, plies);
    startClock(c, mover ^ 1, now);
}

void clockToPly(GameClock& c, int plies) {
    c.running = -1;
    c.flagged = -1;
    if (!c.on) return;
    if (plies < c.firstPly || plies > c.lastPly) {
        // Before the clock was set, or a line never timed: full time.
        c.leftMs[0] = c.leftMs[1] = c.baseMs;
        return;
    }
    c.leftMs[0] = c.byPly[(size_t)(plies - c.firstPly) * 2];
    c.leftMs[1] = c.byPly[(size_t)(plies - c.firstPly) * 2 + 1];
}

int flagFalling(const GameClock& c, uint32_t now) {
    if (!c.on || c.flagged >= 0 || c.running < 0) return -1;
    return clockLeft(c, c.running, now) <= 0 ? c.running : -1;
}

void flagFalls(GameClock& c, int colour) {
    c.leftMs[colour & 1] = 0;
    c.running = -1;
    c.flagged = colour & 1;
}

void formatClock(int64_t ms, char* out, int size) {
    if (ms < 0) ms = 0;
    int64_t minutes = ms / MS_PER_MINUTE;
    int64_t seconds = ms / MS_PER_SECOND % 60;
    if (ms < TENTHS_BELOW_MS)
        snprintf(out, (size_t)size, "%lld:%02lld.%lld", (long long)minutes, (long long)seconds,
                 (long long)(ms / 100 % 10));
    else
        snprintf(out, (size_t)size, "%lld:%02lld", (long long)minutes, (long long)seconds);
}

static bool readNumber(const char* text, double& value) {
    char* end;
    value = strtod(text, &end);
    if (end == text || !std::isfinite(value) || value < 0) return false;
    while (*end == ' ') end++;
    return *end == '\0';
}

const char* readClockText(const char* typed, int64_t& baseMs, int64_t& incrementMs) {
    char text[CLOCK_TEXT_MAX + 1];
    snprintf(text, sizeof text, "%s", typed);
    char* start = text;
    while (*start == ' ') start++;
    baseMs = incrementMs = 0;
    if (!*start) return "";
    double minutes, seconds = 0;
    char* plus = strchr(start, '+');
    if (plus) *plus = '\0';
    // strtod would read "inf", "nan" and hexadecimal; a clock is digits.
    for (const char* k = start; *k; k++)
        if (!strchr("0123456789. +", *k)) return CLOCK_WRONG_FORMAT;
    if (plus)
        for (const char* k = plus + 1; *k; k++)
            if (!strchr("0123456789. ", *k)) return CLOCK_WRONG_FORMAT;
    if (!readNumber(start, minutes) || (plus && !readNumber(plus + 1, seconds))) return CLOCK_WRONG_FORMAT;
    if (minutes > MAX_BASE_MINUTES || seconds > MAX_INCREMENT_SECONDS) return CLOCK_WRONG_FORMAT;
    baseMs = (int64_t)std::llround(minutes * (double)MS_PER_MINUTE);
    incrementMs = (int64_t)std::llround(seconds * (double)MS_PER_SECOND);
    // Less than a second on the clock is no game.
    if (baseMs < MS_PER_SECOND) return CLOCK_WRONG_FORMAT;
    return "";
}

void formatClockText(const GameClock& c, char* out, int size) {
    if (!c.on) {
        snprintf(out, (size_t)size, "%s", "");
        return;
    }
    snprintf(out, (size_t)size, "%g+%g", (double)c.baseMs / (double)MS_PER_MINUTE,
             (double)c.incrementMs / (double)MS_PER_SECOND);
}

float clockTimeLimit(int64_t leftMs, int64_t incrementMs) {
    int64_t usable = leftMs - (leftMs / 2 < RESERVE_MS ? leftMs / 2 : RESERVE_MS);
    int64_t budget = usable / PLANNED_MOVES + incrementMs * 3 / 4;
    if (budget > usable / LARGEST_SHARE) budget = usable / LARGEST_SHARE;
    if (budget < SHORTEST_BUDGET_MS) budget = SHORTEST_BUDGET_MS;
    return (float)budget / MS_PER_LIMIT_UNIT;
}
