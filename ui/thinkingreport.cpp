/*
 * Turns each thinking line of the search into text on the worker thread and hands it to the window
 * through the thinking state. recordThinkingLine writes the variation against the display
 * position, blank-pads the line and, in analysis, prefixes time and nodes. It then stores the
 * score report and line with recordThinking and calls the hook that installThinkingReport set.
 * installThinkingReport must run before the search reports for its lines to arrive here.
 */
#include "ui/thinkingreport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/report.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "ui/movelines.h"
#include "ui/searchworker.h"
#include "ui/thinkingstate.h"
#include "ui/windowstate.h"

// The thinking line is this long, blank-filled, so that it overwrites an
// older, longer one.
constexpr int THINKING_LINE_LENGTH = 149;
// In analysis each line waits this long before it extends the search.
constexpr int ANALYSIS_PAUSE_MS = 100;
// The analysis list counts the time in centiseconds.
constexpr long long MS_PER_CENTISECOND = 10;

static void (*lineRecorded)() = nullptr;

void recordThinkingLine(const ThinkingLine& thought) {
    char variation[VARIATION_TEXT_SIZE];
    variationText(*displayPosition, thought.moves, thought.length, thought.parenthesised, variation,
                  sizeof variation);
    char line[THINKING_LINE_LENGTH + 1];
    memset(line, ' ', THINKING_LINE_LENGTH);
    line[THINKING_LINE_LENGTH] = '\0';
    char text[VARIATION_TEXT_SIZE + 32];
    int n = snprintf(text, sizeof text, "[%d] %d  %s", thought.depth, thought.score, variation);
    // Longer text is cut at 149 characters; shorter text keeps the blanks after it.
    if (n > THINKING_LINE_LENGTH) n = THINKING_LINE_LENGTH;
    memcpy(line, text, (size_t)n);
    std::string entry;
    if (analyzeMode) {
        char listed[THINKING_LINE_LENGTH + 48];
        // The time shows in centiseconds: 1234 ms becomes 123.
        snprintf(listed, sizeof listed, "%4d\t%9lld\t%s", (int)(thought.elapsedMs / MS_PER_CENTISECOND),
                 thought.nodes, line);
        entry = listed;
    } else {
        entry = line;
    }
    ThinkingShown report;
    report.score = thought.score;
    snprintf(report.variation, sizeof report.variation, "%s", variation);
    // An empty variation leaves bestMove 0.
    report.bestMove = thought.length > 0 ? thought.moves[0] : 0;
    report.elapsedMs = (uint32_t)thought.elapsedMs;
    recordThinking(report, entry);
    if (lineRecorded) lineRecorded();
    if (analyzeMode) {
        sleepMilliseconds(ANALYSIS_PAUSE_MS);
        prolongAnalysis(ANALYSIS_EXTRA_TIME);
    }
}

void installThinkingReport(void (*recorded)()) {
    lineRecorded = recorded;
    reporter.thinking = recordThinkingLine;
}
