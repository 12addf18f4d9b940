// The window's search on its worker thread: starting it, telling it to stop
// and the hand-over of the game position. While `thinking` is set the worker
// owns the game position and the window thread reads only the flags, the
// display copy and what the thinking report left.
#pragma once

// Waits for a finished worker, sets `thinking` and starts the computer-move
// driver on the game position. When the driver returns, `thinking` is
// cleared and then done(argument) is called on the worker thread. False
// when the thread could not be started (`thinking` is then clear again).
bool startSearchWorker(void (*done)(void*), void* argument);
// The same for a hint: the search runs on a copy of the game position
// (think), so the game stays as it is.
bool startHintWorker(void (*done)(void*), void* argument);
// Makes a running search stop through the engine's stop signal; the budget
// stays as it was for the next search.
void forceSearchStop();
// Worker thread, after each analysis line: gives the search `extra` more
// centiseconds unless a stop has been asked for since the worker started
// (the line may come while the stop is being set).
void prolongAnalysis(int extra);
