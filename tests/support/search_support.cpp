#include "support/search_support.h"

#include <gtest/gtest.h>

#include "search/ordertables.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/eval_support.h"

void prepareSearch(int megabytes) {
    prepareEvaluation();
    hashSizeEntries = (uint32_t)megabytes * HASH_ENTRIES_PER_MB;
    testing::internal::CaptureStdout();
    hashAllocate();
    testing::internal::GetCapturedStdout();
    clearOrderingTables();
    timeLimit = NO_TIME_LIMIT;
    extraTime = 0;
    clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    inputStopsSearch = nullptr;
    moveNow = false;
    pondering = ponderHit = false;
}

void restoreSearchDefaults() {
    hashFree();
    hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
    timeLimit = INITIAL_TIME_LIMIT;
    extraTime = 0;
    clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    inputStopsSearch = nullptr;
    moveNow = false;
}
