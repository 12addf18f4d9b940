#include "protocol/timecontrol.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "search/timecontrol.h"

namespace {

// The moves a period is taken to hold: sudden death and increment count down
// from these; before any "level" the time is shared as over this many.
constexpr int SUDDEN_DEATH_MOVES = 60;
constexpr int INCREMENT_MOVES = 65;
constexpr int UNSET_PERIOD_MOVES = 40;

}  // namespace

TimeControl timeControl = {};
float timeLimitSum = 0.0f;
int timeLimitCount = 0;

void clearTimeStatistics() {
    timeLimitSum = 0.0f;
    timeLimitCount = 0;
}

void levelCommand(const char* line) {
    TimeControl& tc = timeControl;
    tc.baseSeconds = 0;
    const char* fields = strlen(line) > 5 ? line + 5 : "";
    const char* colon = strchr(line, ':');
    if (colon) {
        sscanf(fields, "%d %d", &tc.movesPerPeriod, &tc.baseMinutes);
        sscanf(colon + 1, "%d %d", &tc.baseSeconds, &tc.increment);
    } else {
        sscanf(fields, "%d %d %d", &tc.movesPerPeriod, &tc.baseMinutes, &tc.increment);
    }
    if (tc.movesPerPeriod != 0) {
        tc.mode = MOVES_PER_PERIOD;
    } else if (tc.increment == 0) {
        tc.mode = SUDDEN_DEATH;
        tc.movesPerPeriod = SUDDEN_DEATH_MOVES;
    } else {
        tc.mode = INCREMENT;
        tc.incrementCentiseconds = tc.increment * 100LL;
        tc.movesPerPeriod = INCREMENT_MOVES;
    }
}

// The first run of decimal digits in the line; no digits give 0. Very long
// runs stop at the largest int instead of overflowing.
static int firstNumber(const char* line) {
    while (*line && !isdigit((unsigned char)*line)) line++;
    long long value = 0;
    for (; isdigit((unsigned char)*line); line++)
        value = std::min<long long>(value * 10 + (*line - '0'), INT_MAX);
    return (int)value;
}

void timeCommand(const char* line, int plyCount) {
    const TimeControl& tc = timeControl;
    int t = firstNumber(line);
    int movesPlayed = (plyCount + 1) / 2;
    // Only sudden death and increment count the moves left, from their 60
    // or 65; a conventional period holds whatever number the GUI sent.
    int movesLeft = tc.mode == MOVES_PER_PERIOD ? 0 : tc.movesPerPeriod - movesPlayed;
    int spare = t;
    float limit = 0;
    switch (tc.mode) {
    case MOVES_PER_PERIOD: {
        // Before any "level" there is no period: share the time as if
        // 40 moves remained.
        int period = tc.movesPerPeriod > 0 ? tc.movesPerPeriod : UNSET_PERIOD_MOVES;
        int d = period - movesPlayed % period;
        if (d == 0) d = 1;
        limit = (3.0f * t) / d;
        if (timeLimitCount > 0) {
            float average = timeLimitSum / timeLimitCount;
            if (average < limit) limit = average + 0.4f * (limit - average);
        }
        if (limit < 0) {
            printf("Negative timelimit made zero; this should not happen\n");
            fflush(stdout);
            limit = 0;
        }
        break;
    }
    case SUDDEN_DEATH: {
        int d = movesLeft < 25 ? 25 : movesLeft;
        spare = t - 300;
        limit = 3.5f * spare / d;
        break;
    }
    default: {
        if (movesLeft < 20) movesLeft += 2;
        if (movesLeft < 10) movesLeft = 10;
        spare = t - 400;
        long long increment = tc.incrementCentiseconds;
        limit = 3.0f * (float)((spare - increment) / movesLeft + increment);
        break;
    }
    }
    if (spare < 1500) {
        clockCheckInterval = 200;
        limit *= 0.4f;
    } else if (spare < 4000) {
        clockCheckInterval = 500;
        limit *= 0.75f;
    } else {
        clockCheckInterval = 1000;
    }
    timeLimit = limit;
    timeLimitSum += limit;
    timeLimitCount++;
}
