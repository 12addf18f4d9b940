// The one routine through which the search reports its thinking: it hands
// the line to the reporter, whose face prints or shows it.
#pragma once

// Called at the root for every move that raises alpha, for a table answer
// at the root (parenthesised) and for a book move (score 0).
void thinkingOutput(int score, bool parenthesised);
