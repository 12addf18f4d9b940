// The clock and stop flags that the protocols and the window set and the
// search reads at its polls.
#pragma once
#include <atomic>
#include <cstdint>

// Budget for the current move in centiseconds; the search stops when the
// elapsed time exceeds timeLimit * timeFactor + extraTime. In the window the
// window thread writes these, moveNow and analyzeMode while the worker
// thread searches, hence atomics.
extern std::atomic<float> timeLimit;
extern std::atomic<int> extraTime;
constexpr float INITIAL_TIME_LIMIT = 500.0f;
// Nodes between two looks at the clock and the input.
extern int clockCheckInterval;
constexpr int INITIAL_CLOCK_CHECK_INTERVAL = 1000;
// The search stops once it has counted this many nodes; 0 for no limit.
extern long long nodeLimit;
// Tick count in milliseconds when the current search started.
extern uint32_t searchStart;
// Set to make the search stop and play its best move now.
extern std::atomic<bool> moveNow;
// The GUI took the turn away during the search (force, new, edit...): the
// driver plays nothing. Cleared by the driver before each search.
extern bool discardMove;
// Analysis: the search runs without a time limit and plays no move.
extern std::atomic<bool> analyzeMode;
// Pondering: the search runs on the expected reply while the opponent thinks.
extern bool pondering;
extern bool ponderHit;
