/*
 * Two polls of the search: the clock budget and the root-move restriction.
 */
#include "search/limits.h"

#include "platform/platform.h"

bool budgetUsedUp(const SearchLimits& limits) {
    // Milliseconds over ten give centiseconds, the budget's unit.
    int elapsed = (int)((tickCount() - limits.searchStart) / 10);
    return (float)elapsed > limits.timeLimit * limits.timeFactor + (float)limits.extraTime;
}

bool rootMoveAllowed(const SearchLimits& limits, uint32_t move) {
    if (limits.searchMoveCount == 0) return true;
    for (int i = 0; i < limits.searchMoveCount; i++)
        if (limits.searchMoves[i] == move) return true;
    return false;
}
