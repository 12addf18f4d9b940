// The one routine through which the search reports its thinking: the
// WinBoard thinking line, the UCI info line or the window's display,
// whichever face installed its handler.
#pragma once
#include "search/searchcontext.h"

// Installed by the face that runs the search; nullptr prints nothing.
extern void (*thinkingHandler)(const SearchContext& ctx, int score, bool parenthesised);

// Called at the root for every move that raises alpha, for a table answer
// at the root (parenthesised) and for a book move (score 0); silent while
// ctx.holdRootThinking.
void thinkingOutput(const SearchContext& ctx, int score, bool parenthesised);
