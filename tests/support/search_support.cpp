/*
 * Puts a search, the test's own or the engine's, into a known starting state: evaluation tables, a
 * hash table of the asked size, open limits, and cleared ordering tables and statistics.
 * restoreSearchDefaults frees the table and resets the size, engine limits and thread count
 * afterwards.
 */
#include "support/search_support.h"

#include <gtest/gtest.h>

#include "search/engine.h"
#include "search/ordertables.h"
#include "search/parallel.h"
#include "search/transposition.h"
#include "support/eval_support.h"

namespace {

// maxPlies and nodeLimit are left as they are.
void clearLimits(SearchLimits& limits, float timeLimit) {
    limits.timeLimit = timeLimit;
    limits.extraTime = 0;
    limits.clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    limits.inputStopsSearch = nullptr;
    limits.stop = false;
    limits.pondering = limits.ponderHit = false;
}

void prepare(SearchLimits& limits, SearchContext& ctx, int megabytes) {
    prepareEvaluation();
    // Set before hashAllocate, which sizes the table from it: 4 megabytes give 4 *
    // HASH_ENTRIES_PER_MB entries.
    hashSizeEntries = (uint32_t)megabytes * HASH_ENTRIES_PER_MB;
    testing::internal::CaptureStdout();
    hashAllocate();
    testing::internal::GetCapturedStdout();
    clearLimits(limits, NO_TIME_LIMIT);
    clearOrderingTables(ctx);
    clearSearchStats(ctx);
    startSearch(ctx);
}

}  // namespace

// limits is declared before ctx, so it exists when the context is built from it; clearLimits then
// runs on the built pair.
TestSearch::TestSearch() : ctx(std::make_unique<SearchContext>(limits)) { clearLimits(limits, NO_TIME_LIMIT); }

void prepareSearch(TestSearch& search, int megabytes) { prepare(search.limits, *search.ctx, megabytes); }

void prepareEngineSearch(int megabytes) { prepare(engine.limits, *engine.search, megabytes); }

void restoreSearchDefaults() {
    hashFree();
    hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
    clearLimits(engine.limits, INITIAL_TIME_LIMIT);
    searchThreads = 1;
}
