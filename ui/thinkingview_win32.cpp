/*
 * Relays engine thinking lines to the window: the report hook posts MSG_THINKING, and the handler
 * drains the queued lines into the analysis list box when it exists, otherwise drawing each on the
 * given window.
 */
#include "ui/thinkingview.h"

#include <string>
#include <vector>

#include "ui/analysiswindow.h"
#include "ui/boardview.h"
#include "ui/mainwindow.h"
#include "ui/thinkingreport.h"

// Posting rather than sending returns at once and lets the main window's own thread show the lines
// later.
static void postThinkingMessage() { PostMessageA(mainWindow, MSG_THINKING, 0, 0); }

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

void installThinkingDisplay() { installThinkingReport(postThinkingMessage); }
