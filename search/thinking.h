// The one routine through which the search reports its thinking: it hands
// the line to the reporter, whose face prints or shows it.
#pragma once
#include "search/searchcontext.h"

// Called at the root for every move that raises alpha, for a table answer
// at the root (parenthesised) and for a book move (score 0); silent while
// ctx.holdRootThinking.
void thinkingOutput(const SearchContext& ctx, int score, bool parenthesised);
