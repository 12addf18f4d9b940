/*
 * Builds the status line from a StatusFacts snapshot and holds the caption and text of the How to
 * play help. statusLineText checks its facts in a fixed priority, so exactly one message is shown
 * when several facts hold at once.
 */
#include "ui/guidance.h"

std::string statusLineText(const StatusFacts& facts) {
    // Set-up is checked first, then analysis, then a running search, then a finished game, then
    // the side to move. A finished game shown during set-up therefore still gets the set-up text.
    if (facts.setUp)
        return "Set-up: drag pieces from the palette onto the board, off it to remove them; "
               "then Ctrl+B, Ctrl+W or Ctrl+G to play";
    if (facts.analysing) return "Brixa is analysing: Esc stops";
    if (facts.thinking) return "Brixa is thinking...";
    // A null result and an empty result both count as a game still going on.
    if (facts.result && *facts.result) return std::string(facts.result) + "  Ctrl+N starts a new game.";
    // Any sideToMove other than 0 reads as Black.
    return facts.sideToMove == 0 ? "White to move: drag a piece" : "Black to move: drag a piece";
}

const char* const HOW_TO_PLAY_CAPTION = "How to play";

// Lines are separated by newlines, and each key is separated from its action by a tab.
const char* const HOW_TO_PLAY_TEXT =
    "You play White, Brixa Black. Drag a piece with the left mouse button to move it; "
    "Brixa answers. The line at the foot of the window says whose move it is.\n"
    "\n"
    "Ctrl+N\ta new game\n"
    "Ctrl+B, Ctrl+W\tBrixa plays Black, White\n"
    "Ctrl+G\tBrixa moves now\n"
    "Esc\tstops Brixa's thinking\n"
    "H\ta hint: Brixa's move for you, tinted blue\n"
    "Ctrl+Left, Ctrl+Right\ta move back, forward\n"
    "Ctrl+U\tset up a position\n"
    "Ctrl+F\tturn the board round\n"
    "Ctrl+T\ttime per move, and clocks\n"
    "Ctrl+L, Ctrl+Shift+S\tload, save a game\n"
    "Ctrl+Y\tBrixa analyses the position\n"
    "\n"
    "Menus: File (games, positions, test suites), Action (playing, taking back, the hint), "
    "View, Options (time, analysis, books, tablebases), Level and Info. Every menu item "
    "shows its key.\n"
    "\n"
    "Level: full strength, or a level from Beginner (Elo 800) to Expert (Elo 1870); "
    "brixa.ini keeps the choice.\n"
    "\n"
    "Clocks: in the time control (Ctrl+T) give a clock such as 5+3: five minutes a side, "
    "three seconds added after each move. The clocks stand left of the board, the running "
    "one framed in green; a side whose clock reaches zero has lost.";
