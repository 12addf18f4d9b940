#include "ui/thinkingreport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "eval/evalcontext.h"
#include "platform/platform.h"
#include "search/search.h"
#include "search/engine.h"
#include "search/thinking.h"
#include "ui/movelines.h"
#include "ui/searchworker.h"
#include "ui/thinkingstate.h"
#include "ui/windowstate.h"

// The thinking line is this long, blank-filled, so that it overwrites an
// older, longer one.
constexpr int THINKING_LINE_LENGTH = 149;
constexpr int ANALYSIS_PAUSE_MS = 100;

static void (*lineRecorded)() = nullptr;

void reportThinking(const SearchContext& ctx, int score, bool parenthesised) {
    const Move* line0 = ctx.pv[0];
    int length = ctx.pvLength[0];
    char variation[VARIATION_TEXT_SIZE];
    variationText(*displayPosition, line0, length, parenthesised, variation, sizeof variation);
    char line[THINKING_LINE_LENGTH + 1];
    memset(line, ' ', THINKING_LINE_LENGTH);
    line[THINKING_LINE_LENGTH] = '\0';
    char text[VARIATION_TEXT_SIZE + 32];
    int n = snprintf(text, sizeof text, "[%d] %d  %s", ctx.iterationDepth / 8, score, variation);
    if (n > THINKING_LINE_LENGTH) n = THINKING_LINE_LENGTH;
    memcpy(line, text, (size_t)n);
    std::string entry;
    if (analyzeMode) {
        char listed[THINKING_LINE_LENGTH + 48];
        snprintf(listed, sizeof listed, "%4d\t%9lld\t%s", (int)((tickCount() - ctx.limits.searchStart) / 10),
                 ctx.nodeCount, line);
        entry = listed;
    } else {
        entry = line;
    }
    ThinkingShown report;
    report.score = score;
    snprintf(report.variation, sizeof report.variation, "%s", variation);
    report.bestMove = length > 0 ? line0[0] : 0;
    report.elapsedMs = tickCount() - ctx.limits.searchStart;
    recordThinking(report, entry);
    if (lineRecorded) lineRecorded();
    if (analyzeMode) {
        sleepMilliseconds(ANALYSIS_PAUSE_MS);
        prolongAnalysis(ANALYSIS_EXTRA_TIME);
    }
}

void installThinkingReport(void (*recorded)()) {
    lineRecorded = recorded;
    thinkingHandler = reportThinking;
}
