#include "ui/thinkingview.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "ui/analysiswindow.h"
#include "ui/boardview.h"
#include "ui/mainwindow.h"
#include "ui/movelines.h"

// The thinking line is this long, blank-filled, so that it overwrites an
// older, longer one.
constexpr int THINKING_LINE_LENGTH = 149;
// Keeps an analysing search going: added to extraTime after every line.
constexpr int ANALYSIS_EXTRA_TIME = 1000000;
constexpr int ANALYSIS_PAUSE_MS = 100;

void showThinking(int score, bool parenthesised, const Move* pv, int length) {
    char variation[VARIATION_TEXT_SIZE];
    variationText(*displayPosition, pv, length, parenthesised, variation, sizeof variation);
    char line[THINKING_LINE_LENGTH + 1];
    memset(line, ' ', THINKING_LINE_LENGTH);
    line[THINKING_LINE_LENGTH] = '\0';
    char text[VARIATION_TEXT_SIZE + 32];
    int n = snprintf(text, sizeof text, "[%d] %d  %s", iterationDepth / 8, score, variation);
    if (n > THINKING_LINE_LENGTH) n = THINKING_LINE_LENGTH;
    memcpy(line, text, (size_t)n);
    std::string entry;
    if (analyzeMode) {
        char listed[THINKING_LINE_LENGTH + 48];
        snprintf(listed, sizeof listed, "%4d\t%9d\t%s", (int)((tickCount() - searchStart) / 10),
                 nodeCount, line);
        entry = listed;
    } else {
        entry = line;
    }
    ThinkingShown report;
    report.score = score;
    snprintf(report.variation, sizeof report.variation, "%s", variation);
    report.bestMove = length > 0 ? pv[0] : 0;
    report.elapsedMs = tickCount() - searchStart;
    recordThinking(report, entry);
    PostMessageA(mainWindow, MSG_THINKING, 0, 0);
    if (analyzeMode) {
        sleepMilliseconds(ANALYSIS_PAUSE_MS);
        extraTime += ANALYSIS_EXTRA_TIME;
    }
}

void showPendingThinking(HWND window) {
    std::vector<std::string> lines = takeThinkingLines();
    // A test-suite position shows whether the key move has been found.
    if (epdMode && !lines.empty()) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    for (const std::string& line : lines) {
        if (analysisList) {
            LRESULT index = SendMessageA(analysisList, LB_ADDSTRING, 0, (LPARAM)line.c_str());
            SendMessageA(analysisList, WM_SETREDRAW, TRUE, 0);
            SendMessageA(analysisList, LB_SETCURSEL, (WPARAM)index, 0);
        } else {
            drawThinkingLine(window, line.c_str());
        }
    }
}

// The search reports through its thinking hook, with its principal
// variation.
#include "search/search.h"
#include "search/thinking.h"

static void windowThinking(int score, bool parenthesised) {
    showThinking(score, parenthesised, pv[0], pvLength[0]);
}

void installThinkingDisplay() { thinkingHandler = windowThinking; }
