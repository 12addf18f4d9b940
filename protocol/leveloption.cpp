#include "protocol/leveloption.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/strength.h"

namespace {

bool limited = false;
int chosenElo = LEVEL_DEFAULT_ELO;

void applyLevel() { levelElo = limited ? chosenElo : FULL_STRENGTH; }

// The name of an "option NAME=VALUE" line matches, in any letter case; the
// value follows it.
const char* optionValue(const char* line, const char* name) {
    const size_t length = strlen(name);
    if (strncmp(line, "option ", 7) != 0) return nullptr;
    line += 7;
    while (*line == ' ') line++;
    for (size_t i = 0; i < length; i++)
        if (tolower((unsigned char)line[i]) != tolower((unsigned char)name[i])) return nullptr;
    line += length;
    while (*line == ' ') line++;
    return *line == '=' ? line + 1 : nullptr;
}

// A whole number at the start of text (after blanks), kept within
// +-1e9 so that any length of digits is safe; false when there is none.
bool readWholeNumber(const char* text, long long& n) {
    while (*text == ' ') text++;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') text++;
    if (!isdigit((unsigned char)*text)) return false;
    constexpr long long BOUND = 1000000000;
    n = 0;
    for (; isdigit((unsigned char)*text); text++)
        if (n < BOUND) n = n * 10 + (*text - '0');
    if (n > BOUND) n = BOUND;
    if (negative) n = -n;
    return true;
}

}  // namespace

void startLevelOptions() {
    limited = levelElo != FULL_STRENGTH;
    if (limited) chosenElo = levelElo;
}

bool levelLimited() { return limited; }
int levelOptionElo() { return chosenElo; }

void setLevelLimited(bool on) {
    limited = on;
    applyLevel();
}

void setLevelOptionElo(long long elo) {
    // The spin has no full strength: a value at 0 or below is its lowest.
    chosenElo = elo <= FULL_STRENGTH ? LEVEL_MIN_ELO : clampLevelElo(elo);
    applyLevel();
}

void printWinboardLevelFeatures() {
    printf("feature option=\"Limit strength -check %d\"\n", limited ? 1 : 0);
    printf("feature option=\"Elo -spin %d %d %d\"\n", chosenElo, LEVEL_MIN_ELO, LEVEL_MAX_ELO);
}

bool winboardLevelOption(const char* line) {
    long long n = 0;
    if (const char* value = optionValue(line, "Limit strength")) {
        if (readWholeNumber(value, n)) setLevelLimited(n != 0);
        return true;
    }
    if (const char* value = optionValue(line, "Elo")) {
        if (readWholeNumber(value, n)) setLevelOptionElo(n);
        return true;
    }
    return false;
}
