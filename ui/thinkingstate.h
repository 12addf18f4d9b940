// What the search's thinking leaves for the window: the score and variation
// of the score line and the lines still to be shown. Written on the worker
// thread, read on the window thread, always under one lock.
#pragma once
#include <string>
#include <vector>

#include "ui/windowstate.h"

struct ThinkingShown {
    int score;
    char variation[VARIATION_TEXT_SIZE];
};
ThinkingShown thinkingShown();
void setThinkingShown(int score, const char* variation);
// Worker thread: the new score and variation with the line to show.
void recordThinking(int score, const char* variation, const std::string& line);
// Window thread: the lines recorded since the last call, oldest first.
std::vector<std::string> takeThinkingLines();
