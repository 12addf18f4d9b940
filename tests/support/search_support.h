// The state every search test starts from and the defaults it leaves behind.
#pragma once
#include <memory>

#include "search/limits.h"
#include "search/searchcontext.h"

// Any limit the tests' searches never reach, in centiseconds.
constexpr float NO_TIME_LIMIT = 1e9f;

// A test's own search: its limits (no clock limit, no input hook, no stop,
// ponder or extra time pending) and a fresh context searching under them.
// The context stays where it is for the record's whole life, so a fixture
// may keep references to it.
struct TestSearch {
    TestSearch();
    SearchLimits limits;
    std::unique_ptr<SearchContext> ctx;
};

// Evaluation tables built and a cleared table of `megabytes` allocated (its
// report swallowed); the search's limits back to TestSearch's, its ordering
// tables and statistics cleared and its counters at the start of a search.
void prepareSearch(TestSearch& search, int megabytes);
// The same for the engine's own limits and context, which the protocols and
// the window's worker search with.
void prepareEngineSearch(int megabytes);

// Frees the table and puts the size, the thread count, and the engine's
// clock, input hook and stop, back to the program's defaults.
void restoreSearchDefaults();
