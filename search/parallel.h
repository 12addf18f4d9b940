// Several threads on one search: the main thread runs the deepening loop as
// it always does (clock, input, books, thinking output, the move), and
// helper threads search the same root beside it, each with a context of its
// own. They share the transposition table and nothing else: what one
// thread learns there the others find at their next probe.
#pragma once
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/position.h"
#include "search/limits.h"
#include "search/searchcontext.h"

constexpr int MAX_SEARCH_THREADS = 64;
// Threads per search, 1 to MAX_SEARCH_THREADS (UCI Threads, WinBoard cores,
// "threads" in the configuration file).
extern int searchThreads;

// The helpers of one searcher; their contexts live from one search to the
// next, so that their history and pawn hash carry over as the main
// context's do.
struct SearchTeam {
    // The helpers' own limits: no clock, no input, one line; their stop
    // signal is set when the main thread's loop ends.
    SearchLimits limits;
    std::vector<std::unique_ptr<SearchContext>> helpers;
    // The helper threads of the running search.
    std::vector<std::thread> threads;
    // A helper completed the deepest iteration asked for, and stopped the
    // main thread: the search is done.
    std::atomic<bool> depthReached{false};
};

// The count clamped to 1..MAX_SEARCH_THREADS.
int clampThreads(int threads);

// The deepening loop of main on p (see iterate), with threads - 1 helpers
// searching copies of p until main's loop ends. A helper that completes the
// iteration of maxPlies ends the search as if main had. When main was
// stopped and a helper completed a deeper iteration than main did, that
// helper's line, score and depth become main's, and are reported as the
// last thinking line. One thread is iterate itself.
void iterateWithHelpers(SearchContext& main, SearchTeam& team, int threads, Position& p, int maxPlies,
                        bool books);

// Stops the helper threads of a running search and waits for them; called
// on the thread that runs the search (its own end, or a "quit" read at one
// of its polls before the program frees the table).
void stopHelpers(SearchTeam& team);

// A new game: the helpers forget their history and killers.
void clearTeamOrdering(SearchTeam& team);
