// What the search's thinking leaves for the window: the score and variation
// of the score line and the lines still to be shown. Written on the worker
// thread, read on the window thread, always under one lock.
#pragma once
#include <string>
#include <vector>

#include "engine/move.h"
#include "ui/windowstate.h"

struct ThinkingShown {
    int score;
    char variation[VARIATION_TEXT_SIZE];
    Move bestMove;          // first move of the variation, 0 when none
    uint32_t elapsedMs;     // since the search started, at the report
};
ThinkingShown thinkingShown();
void setThinkingShown(int score, const char* variation);
// A new game: no score, no variation, no best move.
void clearThinkingShown();
// Worker thread: the new score and variation with the line to show.
void recordThinking(const ThinkingShown& report, const std::string& line);
// Window thread: the lines recorded since the last call, oldest first.
std::vector<std::string> takeThinkingLines();
