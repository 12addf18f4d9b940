#include "search/limits.h"

#include "platform/platform.h"

bool budgetUsedUp(const SearchLimits& limits) {
    int elapsed = (int)((tickCount() - limits.searchStart) / 10);
    return (float)elapsed > limits.timeLimit * limits.timeFactor + (float)limits.extraTime;
}
