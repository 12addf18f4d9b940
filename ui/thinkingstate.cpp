/*
 * Keeps the last score report and a queue of lines under one mutex. The worker appends with
 * recordThinking; the window takes all pending lines at once with takeThinkingLines.
 */
#include "ui/thinkingstate.h"

#include <cstdio>
#include <mutex>

static std::mutex shownMutex;
static ThinkingShown shown;
static std::vector<std::string> pendingLines;

ThinkingShown thinkingShown() {
    std::lock_guard<std::mutex> lock(shownMutex);
    return shown;
}

// Changes only the score and variation; bestMove and elapsedMs keep their values.
void setThinkingShown(int score, const char* variation) {
    std::lock_guard<std::mutex> lock(shownMutex);
    shown.score = score;
    snprintf(shown.variation, sizeof shown.variation, "%s", variation);
}

void clearThinkingShown() {
    std::lock_guard<std::mutex> lock(shownMutex);
    shown = ThinkingShown{};
}

void recordThinking(const ThinkingShown& report, const std::string& line) {
    std::lock_guard<std::mutex> lock(shownMutex);
    shown = report;
    pendingLines.push_back(line);
}

std::vector<std::string> takeThinkingLines() {
    std::vector<std::string> lines;
    std::lock_guard<std::mutex> lock(shownMutex);
    // The swap empties the queue in one step, so lines recorded afterwards wait for the next call.
    lines.swap(pendingLines);
    return lines;
}
