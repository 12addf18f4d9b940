// The WinBoard thinking line: depth, score, time, nodes and the principal
// variation, printed whenever the root's best line changes.
#pragma once
#include "search/searchcontext.h"
#include "engine/move.h"

// The line is built in a buffer of this size; no move is added once the
// text reaches PV_TEXT_STOP characters.
constexpr int THINKING_BUFFER_SIZE = 400;
constexpr int PV_TEXT_STOP = 390;

// What the last thinking line showed.
extern int thinkingDepth;
extern Move thinkingMove;

// The coordinate texts of the moves, each followed by a blank, stopping
// before a move once the text is PV_TEXT_STOP characters long.
void formatVariation(char* buffer, const Move* moves, int count);

// The thinking handler of the WinBoard face: prints the line for ctx.pv[0] and
// checks the variation for a move that repeats the one two plies earlier.
void winboardThinking(const SearchContext& ctx, int score, bool parenthesised);
