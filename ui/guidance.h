// What the window tells a player: a status line with what happens now, and
// the "How to play" text of the Info menu. Plain text, so that it can be
// checked without a window.
#pragma once
#include <string>

// What the status line is made from.
struct StatusFacts {
    const char* result;   // the finished game's message, "" while it goes on
    bool setUp;           // the board is being edited
    bool analysing;       // the analysis window is open
    bool thinking;        // a search runs (the computer's move, a hint)
    int sideToMove;       // 0 White, 1 Black
};

// "White to move: drag a piece", "Brixa is thinking...", the result, ...
std::string statusLineText(const StatusFacts& facts);

// The Info menu's "How to play": the keys, the menus, the levels, the hint
// and the clocks.
extern const char* const HOW_TO_PLAY_TEXT;
extern const char* const HOW_TO_PLAY_CAPTION;
