#include "search/engine.h"

Engine engine;
std::atomic<bool> analyzeMode{false};

Engine::Engine() : search(std::make_unique<SearchContext>(limits)) {}
