// The window's search on its worker thread: starting it, telling it to stop
// and the hand-over of the game position. While `thinking` is set the worker
// owns the game position and the window thread reads only the flags, the
// display copy and what the thinking report left.
#pragma once

// Search budgets (centiseconds before the time factor) that make a running
// search stop at its next look at the clock.
constexpr float ANALYSIS_STOP_LIMIT = 1.0f;
constexpr float COMMAND_STOP_LIMIT = 3.0f;

// Waits for a finished worker, sets `thinking` and starts the computer-move
// driver on the game position. When the driver returns, `thinking` is
// cleared and then done(argument) is called on the worker thread. False
// when the thread could not be started (`thinking` is then clear again).
bool startSearchWorker(void (*done)(void*), void* argument);
// Makes a running search stop at its next look at the clock; the time limit
// it had is kept in savedTimeLimit until the next paint restores it.
void forceSearchStop(float stopLimit);
// Worker thread, after each analysis line: gives the search `extra` more
// centiseconds unless a stop has been asked for since the worker started
// (the line may come while the stop is being set).
void prolongAnalysis(int extra);
