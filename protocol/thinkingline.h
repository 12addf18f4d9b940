// The WinBoard thinking line: depth, score, time, nodes and the principal
// variation, printed whenever the root's best line changes.
#pragma once
#include "engine/move.h"
#include "engine/report.h"

// The line is built in a buffer of this size; no move is added once the
// text reaches PV_TEXT_STOP characters.
constexpr int THINKING_BUFFER_SIZE = 400;
constexpr int PV_TEXT_STOP = 390;

// The coordinate texts of the moves, each followed by a blank, stopping
// before a move once the text is PV_TEXT_STOP characters long.
void formatVariation(char* buffer, const Move* moves, int count);

// The WinBoard face's thinking: prints the line and checks the variation
// for a move that repeats the one two plies earlier.
void winboardThinking(const ThinkingLine& line);
