#include "ui/dialogtext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "notation/config.h"

// The time dialog counts in seconds; the search's budget is in centiseconds
// and the window's time factor halves it, so one second is 200 units.
constexpr float UNITS_PER_SECOND = 200.0f;
static const char perftWord[] = "perft";
// The depth follows the word and one blank.
constexpr size_t PERFT_DEPTH_OFFSET = 6;
// Far beyond any depth that ends in a person's lifetime; keeps the depth an int.
constexpr float PERFT_DEPTH_MAX = 100.0f;

TimeDialogValue readTimeText(const char* typed) {
    TimeDialogValue v = {"", false, 0.0f, 0};
    char text[TIME_TEXT_MAX + 1];
    snprintf(text, sizeof text, "%s", typed);
    float seconds;
    if (sscanf(text, "%f", &seconds) == 1) {
        // A budget that is not a finite, non-negative number of seconds would
        // leave the search without a working clock.
        if (!std::isfinite(seconds) || seconds < 0) {
            v.error = WRONG_FORMAT;
            return v;
        }
        v.timeLimit = (seconds + seconds) * 1000 / 10;
        return v;
    }
    if (strncmp(text, perftWord, strlen(perftWord)) != 0) {
        v.error = WRONG_FORMAT;
        return v;
    }
    float depth;
    if (strlen(text) < PERFT_DEPTH_OFFSET || sscanf(text + PERFT_DEPTH_OFFSET, "%f", &depth) != 1 ||
        !(depth + 0.5f >= 1.0f) || depth > PERFT_DEPTH_MAX) {
        v.error = ADD_DEPTH;
        return v;
    }
    v.perft = true;
    v.perftDepth = (int)(depth + 0.5f);
    return v;
}

void formatTimeText(float timeLimit, char* out, int size) {
    snprintf(out, (size_t)size, "%8.2f", timeLimit * 5 / 1000);
}

bool readDialogNumber(const char* typed, int& value) {
    char text[NUMBER_TEXT_MAX + 1];
    snprintf(text, sizeof text, "%s", typed);
    long long number;
    if (sscanf(text, "%lld", &number) != 1) return false;
    if (number < -2147483647LL || number > 2147483647LL) return false;
    value = (int)number;
    return true;
}

const char* readHashSizeText(const char* text, int& megabytes) {
    int n;
    if (!readDialogNumber(text, n) || n <= 0 || n > CONFIG_HT_MAX_MB) return WRONG_FORMAT;
    megabytes = n;
    return "";
}

const char* readResignText(const char* text, int& centipawns) {
    int n;
    if (!readDialogNumber(text, n) || n < 0) return WRONG_FORMAT;
    centipawns = n;
    return "";
}
