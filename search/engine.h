// The engine door: what the faces (WinBoard, UCI, the window) reach the
// engine through. It owns the search's limits and its context.
#pragma once
#include <atomic>
#include <memory>
#include "search/limits.h"
#include "search/searchcontext.h"

struct Engine {
    Engine();
    SearchLimits limits;
    std::unique_ptr<SearchContext> search;
};

// The program's one engine.
extern Engine engine;

// Analysis: the search runs without a time limit and plays no move. The
// window sets and clears it from its own thread while its worker searches.
extern std::atomic<bool> analyzeMode;
