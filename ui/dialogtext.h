// What the option dialogs accept: the text a person typed, read and checked
// before anything changes. Plain text handling, so that it can be checked
// without a window.
#pragma once

// The time dialog reads this many characters at most.
constexpr int TIME_TEXT_MAX = 13;
// The other number dialogs.
constexpr int NUMBER_TEXT_MAX = 38;

constexpr const char* WRONG_FORMAT = "Wrong format";
constexpr const char* ADD_DEPTH = "Add depth (>0)";

struct TimeDialogValue {
    const char* error;   // "" when accepted
    bool perft;          // a perft depth was asked for instead of a time
    float timeLimit;     // centiseconds before the window's time factor
    int perftDepth;
};

// "1.5" gives the time limit 300 (200 per second); "perft 4" a perft depth
// of 4; anything else an error message.
TimeDialogValue readTimeText(const char* text);
// The time dialog's text for a time limit: seconds as "%8.2f".
void formatTimeText(float timeLimit, char* out, int size);

// A whole number as the dialogs take it ("%d"); false when there is none.
bool readDialogNumber(const char* text, int& value);
// The hash dialog: a size in MB from 1 up to the largest the table takes.
const char* readHashSizeText(const char* text, int& megabytes);
// The resign dialog: centipawns, not negative.
const char* readResignText(const char* text, int& centipawns);
