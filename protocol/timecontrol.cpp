#include "protocol/timecontrol.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/mode.h"
#include "engine/position.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/engine.h"

namespace {

// The moves a period is taken to hold: sudden death and increment count down
// from these; before any "level" the time is shared as over this many.
constexpr int SUDDEN_DEATH_MOVES = 60;
constexpr int INCREMENT_MOVES = 65;
constexpr int UNSET_PERIOD_MOVES = 40;

// The budget formulas by mode, in centiseconds of timeLimit.
constexpr float CONVENTIONAL_FACTOR = 3.0f;
constexpr float SUDDEN_DEATH_FACTOR = 3.5f;
constexpr float INCREMENT_FACTOR = 3.0f;
// A conventional budget above the game's average so far moves only this
// share of the way up.
constexpr float ABOVE_AVERAGE_SHARE = 0.4f;
constexpr int SUDDEN_DEATH_MIN_MOVES_LEFT = 25;
// Late in an increment game the moves left are counted a little high, and
// never below a floor.
constexpr int INCREMENT_LATE_MOVES = 20;
constexpr int INCREMENT_LATE_EXTRA = 2;
constexpr int INCREMENT_MIN_MOVES_LEFT = 10;
// The clock that sudden death and increment keep back, in centiseconds.
constexpr int SUDDEN_DEATH_RESERVE = 300;
constexpr int INCREMENT_RESERVE = 400;
// A clock near or below its reserve is planned at nine tenths of the smaller
// of the clock and the reserve: every move keeps a real share, and a
// growing clock never plans from less.
constexpr int LOW_CLOCK_PLANNED_TENTHS = 9;

// Short clocks spend a smaller share and look at the clock more often.
constexpr int SHORT_CLOCK = 1500;
constexpr int MEDIUM_CLOCK = 4000;
constexpr float SHORT_CLOCK_SHARE = 0.4f;
constexpr float MEDIUM_CLOCK_SHARE = 0.75f;
constexpr int SHORT_CLOCK_INTERVAL = 200;
constexpr int MEDIUM_CLOCK_INTERVAL = 500;
constexpr int LONG_CLOCK_INTERVAL = 1000;

// No search spends more than half of the clock it has, after keeping back
// the move overhead (a quarter of a clock shorter than four overheads). The
// increment arrives only after the move.
constexpr double CLOCK_CAP_SHARE = 0.5;
constexpr double OVERHEAD_RESERVE_PARTS = 4.0;

// Bounds for numbers a GUI may send, far beyond any real game.
constexpr double LARGEST_CENTISECONDS = 1e15;
constexpr long long LARGEST_GO_VALUE = 1000000000000LL;

// UCI: the share of the per-move time the budget formula hands to
// timeLimit, and the smaller share when the clock is nearly out.
constexpr double UCI_BUDGET_SHARE = 0.25;
constexpr double UCI_INCREMENT_SHARE = 0.85;
constexpr long long UCI_LOW_CLOCK_MS = 2000;
constexpr float UCI_LOW_CLOCK_SHARE = 0.2f;
constexpr int UCI_LOW_CLOCK_INTERVAL = 10;
constexpr int UCI_NORMAL_INTERVAL = 700;
// Without a given number of moves the game is taken to last 50 moves, but
// at least 15 more.
constexpr int ASSUMED_GAME_MOVES = 50;
constexpr int MIN_MOVES_TO_GO = 15;
// No clock at all: infinite analysis, a depth or node search.
constexpr float UNLIMITED = 1e25f;
// A fixed move time keeps this much back for the answer to reach the GUI
// (a tenth of a shorter time), and a move overhead above the default on
// top, but never more than three quarters of the time.
constexpr long long MOVETIME_RESERVE_MS = 30;
constexpr long long MOVETIME_RESERVE_PARTS = 10;
constexpr long long MOVETIME_MAX_RESERVE_QUARTERS = 3;
constexpr double MS_PER_CENTISECOND = 10.0;
// A node limit is looked at about this many times during the search.
constexpr long long NODE_LIMIT_LOOKS = 100;

// The most a search may spend, in centiseconds of real time, with t
// centiseconds on the clock.
double clockCap(double t, int overheadMs) {
    if (t <= 0) return 0;
    return (t - std::min(overheadMs / MS_PER_CENTISECOND, t / OVERHEAD_RESERVE_PARTS)) * CLOCK_CAP_SHARE;
}

// timeLimit lowered so that timeLimit x share stays within the cap.
float capped(float limit, double cap, float share) {
    if (share <= 0) return limit;
    if ((double)limit * share > cap) return (float)(cap / share);
    return limit;
}

// The clock that sudden death and increment plan from: the clock less its
// reserve, or, near the reserve, most of what there is.
int plannedClock(int t, int reserve) {
    if (t <= 0) return 0;
    int planned = std::max(t - reserve, std::min(t, reserve) * LOW_CLOCK_PLANNED_TENTHS / 10);
    return std::max(planned, 1);
}

int intervalFor(long long budget) {
    if (budget < SHORT_CLOCK) return SHORT_CLOCK_INTERVAL;
    if (budget < MEDIUM_CLOCK) return MEDIUM_CLOCK_INTERVAL;
    return LONG_CLOCK_INTERVAL;
}

// Seconds with a fraction as whole centiseconds; nothing for a value that
// is not a positive number.
long long toCentiseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::llround(std::min(seconds * 100.0, LARGEST_CENTISECONDS));
}

bool isWord(const char* line, const char* word) {
    size_t n = strlen(word);
    return strncmp(line, word, n) == 0 && (line[n] == ' ' || line[n] == '\t' || line[n] == '\0');
}

}  // namespace

TimeControl timeControl = {};
int moveOverheadMs = DEFAULT_MOVE_OVERHEAD_MS;

int clampMoveOverhead(long long ms) { return (int)std::clamp<long long>(ms, 0, MAX_MOVE_OVERHEAD_MS); }
float timeLimitSum = 0.0f;
int timeLimitCount = 0;

void clearTimeStatistics() {
    timeLimitSum = 0.0f;
    timeLimitCount = 0;
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
}

void readLevel(const char* line, TimeControl& tc) {
    tc.baseSeconds = 0;
    tc.moveTimeCentiseconds = 0;
    const char* fields = strlen(line) > 5 ? line + 5 : "";
    const char* colon = strchr(line, ':');
    if (colon) {
        sscanf(fields, "%d %d", &tc.movesPerPeriod, &tc.baseMinutes);
        sscanf(colon + 1, "%d %lf", &tc.baseSeconds, &tc.increment);
    } else {
        sscanf(fields, "%d %d %lf", &tc.movesPerPeriod, &tc.baseMinutes, &tc.increment);
    }
    // A negative or unreadable increment is none.
    if (!(tc.increment > 0)) tc.increment = 0;
    if (tc.movesPerPeriod != 0) {
        tc.mode = MOVES_PER_PERIOD;
    } else if (tc.increment == 0) {
        tc.mode = SUDDEN_DEATH;
        tc.movesPerPeriod = SUDDEN_DEATH_MOVES;
    } else {
        tc.mode = INCREMENT;
        tc.incrementCentiseconds = toCentiseconds(tc.increment);
        tc.movesPerPeriod = INCREMENT_MOVES;
    }
}

// The first run of decimal digits in the line; no digits give 0. Very long
// runs stop at the largest int instead of overflowing.
int readClock(const char* line) {
    const char* start = line;
    while (*line && !isdigit((unsigned char)*line)) line++;
    if (line > start && line[-1] == '-') return 0;
    long long value = 0;
    for (; isdigit((unsigned char)*line); line++)
        value = std::min<long long>(value * 10 + (*line - '0'), INT_MAX);
    return (int)value;
}

Budget winboardBudget(const TimeControl& tc, int t, int plyCount, float limitSum, int limitCount, float share,
                      int overheadMs) {
    if (t < 0) t = 0;
    int movesPlayed = (plyCount + 1) / 2;
    // Only sudden death and increment count the moves left, from their 60
    // or 65; a conventional period holds whatever number the GUI sent.
    int movesLeft = tc.mode == MOVES_PER_PERIOD ? 0 : tc.movesPerPeriod - movesPlayed;
    int planned = t;
    float limit = 0;
    switch (tc.mode) {
    case MOVES_PER_PERIOD: {
        // Before any "level" there is no period: share the time as if
        // 40 moves remained.
        int period = tc.movesPerPeriod > 0 ? tc.movesPerPeriod : UNSET_PERIOD_MOVES;
        int d = period - movesPlayed % period;
        if (d == 0) d = 1;
        limit = (CONVENTIONAL_FACTOR * t) / d;
        if (limitCount > 0) {
            float average = limitSum / limitCount;
            if (average < limit) limit = average + ABOVE_AVERAGE_SHARE * (limit - average);
        }
        break;
    }
    case SUDDEN_DEATH: {
        int d = std::max(movesLeft, SUDDEN_DEATH_MIN_MOVES_LEFT);
        planned = plannedClock(t, SUDDEN_DEATH_RESERVE);
        limit = SUDDEN_DEATH_FACTOR * planned / d;
        break;
    }
    default: {
        if (movesLeft < INCREMENT_LATE_MOVES) movesLeft += INCREMENT_LATE_EXTRA;
        if (movesLeft < INCREMENT_MIN_MOVES_LEFT) movesLeft = INCREMENT_MIN_MOVES_LEFT;
        planned = plannedClock(t, INCREMENT_RESERVE);
        long long increment = tc.incrementCentiseconds;
        limit = INCREMENT_FACTOR * (float)((planned - increment) / movesLeft + increment);
        break;
    }
    }
    int interval = intervalFor(planned);
    if (planned < SHORT_CLOCK) limit *= SHORT_CLOCK_SHARE;
    else if (planned < MEDIUM_CLOCK) limit *= MEDIUM_CLOCK_SHARE;
    return {capped(limit, clockCap(t, overheadMs), share), interval};
}

Budget fixedMoveBudget(long long moveCentiseconds, long long t, float share, int overheadMs) {
    double move = (double)moveCentiseconds;
    double budget = move - std::min(overheadMs / MS_PER_CENTISECOND, move / OVERHEAD_RESERVE_PARTS);
    // The clock of a fixed time per move is this move's own: all of it,
    // less the overhead, may be spent.
    if (t >= 0) budget = std::min(budget, clockCap((double)t, overheadMs) / CLOCK_CAP_SHARE);
    float limit = share > 0 ? (float)(budget / share) : (float)budget;
    return {limit, intervalFor((long long)budget)};
}

void levelCommand(const char* line) { readLevel(line, timeControl); }

// The search's clock settings from a budget.
static void applyBudget(const Budget& b) {
    engine.limits.timeLimit = b.timeLimit;
    engine.limits.clockCheckInterval = b.clockCheckInterval;
}

void timeCommand(const char* line, int plyCount) {
    int t = readClock(line);
    if (timeControl.moveTimeCentiseconds > 0) {
        applyBudget(fixedMoveBudget(timeControl.moveTimeCentiseconds, t, timeFactor, moveOverheadMs));
        return;
    }
    Budget b = winboardBudget(timeControl, t, plyCount, timeLimitSum, timeLimitCount, timeFactor, moveOverheadMs);
    applyBudget(b);
    timeLimitSum += b.timeLimit;
    timeLimitCount++;
}

// "st N": N seconds a move until the next "level".
static void moveTimeCommand(const char* line) {
    double seconds = 0;
    if (sscanf(line + 2, "%lf", &seconds) != 1) return;
    timeControl.moveTimeCentiseconds = toCentiseconds(seconds);
    if (timeControl.moveTimeCentiseconds == 0) return;
    applyBudget(fixedMoveBudget(timeControl.moveTimeCentiseconds, -1, timeFactor, moveOverheadMs));
}

// "sd N": iterations of at most N plies until "new"; below 1 there is no
// limit.
static void depthCommand(const char* line) {
    int plies = 0;
    if (sscanf(line + 2, "%d", &plies) != 1) return;
    engine.limits.maxPlies = plies < 1 ? MAX_ITERATION_PLIES : std::min(plies, MAX_ITERATION_PLIES);
}

bool winboardClockCommand(const char* line, int plyCount) {
    if (strncmp(line, "sd", 2) == 0) {
        depthCommand(line);
    } else if (isWord(line, "st")) {
        moveTimeCommand(line);
    } else if (strncmp(line, "level", 5) == 0) {
        levelCommand(line);
    } else if (strncmp(line, "time", 4) == 0) {
        timeCommand(line, plyCount);
    } else if (strncmp(line, "otim", 4) == 0) {
        // The opponent's clock does not change Brixa's budget.
    } else {
        return false;
    }
    return true;
}

namespace {

// The value after a keyword: the next word when it is a number; a negative
// number is 0, and a missing number is 0 and leaves the next word alone.
long long readGoValue(const char*& s) {
    const char* at = s;
    while (*at == ' ' || *at == '\t') at++;
    bool negative = *at == '-';
    const char* digits = negative ? at + 1 : at;
    if (!isdigit((unsigned char)*digits)) return 0;
    long long v = 0;
    for (; isdigit((unsigned char)*digits); digits++) v = std::min(v * 10 + (*digits - '0'), LARGEST_GO_VALUE);
    s = digits;
    return negative ? 0 : v;
}

}  // namespace

GoLine parseGoLine(const char* line) {
    GoLine go{};
    struct Keyword {
        const char* word;
        GoValue GoLine::*field;
    };
    static const Keyword keywords[] = {
        {"wtime", &GoLine::wtime},         {"btime", &GoLine::btime},   {"winc", &GoLine::winc},
        {"binc", &GoLine::binc},           {"movestogo", &GoLine::movesToGo}, {"movetime", &GoLine::moveTime},
        {"depth", &GoLine::depth},         {"nodes", &GoLine::nodes},   {"mate", &GoLine::mate},
    };
    const char* s = line;
    for (;;) {
        while (*s == ' ' || *s == '\t') s++;
        if (!*s) break;
        size_t n = strcspn(s, " \t");
        const char* word = s;
        s += n;
        auto is = [&](const char* w) { return strlen(w) == n && strncmp(word, w, n) == 0; };
        if (is("infinite")) {
            go.infinite = true;
        } else if (is("ponder")) {
            go.ponder = true;
        } else {
            for (const Keyword& k : keywords)
                if (is(k.word)) {
                    (go.*k.field).given = true;
                    (go.*k.field).value = readGoValue(s);
                    break;
                }
        }
    }
    return go;
}

GoBudget goBudget(const GoLine& go, int sideToMove, int plyCount, float share, int overheadMs) {
    GoBudget b{0.0f, UCI_NORMAL_INTERVAL, MAX_ITERATION_PLIES, 0};
    const GoValue& clock = sideToMove == WHITE ? go.wtime : go.btime;
    const GoValue& increment = sideToMove == WHITE ? go.winc : go.binc;
    long long t = clock.value, inc = increment.value;
    if (go.infinite) {
        b.timeLimit = UNLIMITED;
    } else {
        long long m = go.movesToGo.value;
        if (!go.movesToGo.given) m = std::max(ASSUMED_GAME_MOVES - (plyCount + 1) / 2, MIN_MOVES_TO_GO);
        b.timeLimit = (float)(((double)t / (double)(m + 1) + UCI_INCREMENT_SHARE * (double)inc) * UCI_BUDGET_SHARE);
        if (t + inc < UCI_LOW_CLOCK_MS) {
            b.clockCheckInterval = UCI_LOW_CLOCK_INTERVAL;
            b.timeLimit = b.timeLimit * UCI_LOW_CLOCK_SHARE;
        }
        if (go.moveTime.given) {
            long long mt = go.moveTime.value;
            long long reserve = std::min(mt / MOVETIME_RESERVE_PARTS, MOVETIME_RESERVE_MS) +
                                std::max(0, overheadMs - DEFAULT_MOVE_OVERHEAD_MS);
            long long budget = mt - std::min(reserve, mt * MOVETIME_MAX_RESERVE_QUARTERS / 4);
            b.timeLimit = (float)((double)budget / MS_PER_CENTISECOND / (share > 0 ? share : 1.0));
            b.clockCheckInterval = mt < UCI_LOW_CLOCK_MS ? UCI_LOW_CLOCK_INTERVAL : UCI_NORMAL_INTERVAL;
        } else if (!clock.given && (go.depth.given || go.nodes.given || go.mate.given)) {
            b.timeLimit = UNLIMITED;
            b.clockCheckInterval = UCI_NORMAL_INTERVAL;
        }
        if (clock.given)
            b.timeLimit = capped(b.timeLimit, clockCap((double)t / MS_PER_CENTISECOND, overheadMs), share);
    }
    long long depth = go.depth.value;
    bool hasDepth = go.depth.given;
    if (go.mate.given && go.mate.value > 0) depth = 2 * go.mate.value - 1, hasDepth = true;
    // A mate in no moves (no number, 0 or less) is none to look for: the
    // first iteration answers, as with "go depth 1".
    if (go.mate.given && go.mate.value <= 0 && !hasDepth) depth = 1, hasDepth = true;
    if (hasDepth) b.maxPlies = (int)std::clamp<long long>(depth, 1, MAX_ITERATION_PLIES);
    if (go.nodes.given) {
        b.nodeLimit = std::max(go.nodes.value, 1LL);
        // Look at the count often enough to stop near it.
        long long every = b.nodeLimit / NODE_LIMIT_LOOKS;
        if (every < b.clockCheckInterval)
            b.clockCheckInterval = (int)std::max<long long>(every, UCI_LOW_CLOCK_INTERVAL);
    }
    return b;
}
