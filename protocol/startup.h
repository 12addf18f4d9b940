// Start-up in both faces: the mode decision from the first character on
// standard input, the engine-mode main sequence and the window-mode start.
#pragma once

// Reads one character from standard input: 'x', 'u' or 'n' choose engine
// mode (the character is pushed back for the protocol reader), anything
// else, the end of input included, window mode.
bool engineModeChosen();

// Banner, marker file, configuration, first command and the protocol loop.
// Never returns.
[[noreturn]] void runEngineMode();

// The start of window mode: marker file, configuration, time per move.
void startWindowMode();

// Frees the transposition table and the tablebase cache before an exit.
void releaseEngineResources();
