#include "ui/analysiswindow.h"

#include "platform/platform.h"
#include "search/engine.h"
#include "ui/commands.h"
#include "ui/mainwindow.h"
#include "ui/resource.h"
#include "ui/searchworker.h"
#include "ui/windowstate.h"

HWND analysisWindow = nullptr;
HWND analysisList = nullptr;
static HWND closeButton = nullptr;

// The list's columns in dialog units: the time, the node count and the line.
// A nine-digit count still ends before the line starts; the headings above
// the list stand at the same places.
static const int ANALYSIS_TAB_STOPS[] = {20, 64};

static INT_PTR CALLBACK analysisProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        analysisList = GetDlgItem(dialog, IDC_ANALYSIS_LIST);
        closeButton = GetDlgItem(dialog, IDC_ANALYSIS_CLOSE);
        SendMessageA(analysisList, LB_SETTABSTOPS, sizeof ANALYSIS_TAB_STOPS / sizeof *ANALYSIS_TAB_STOPS,
                     (LPARAM)ANALYSIS_TAB_STOPS);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        // Esc here does what it does in the main window, as the caption
        // says: the first stops the search, the next removes the window.
        if (id == IDCANCEL) {
            runCommand(mainWindow, IDM_STOP);
            return TRUE;
        }
        if (id != IDC_ANALYSIS_STOP && id != IDC_ANALYSIS_CLOSE) return FALSE;
        forceSearchStop();
        SetFocus(closeButton);
        if (id != IDC_ANALYSIS_STOP) {
            analyzeMode = false;
            closeAnalysisWindow();
        }
        // A search still running owns the game; its end rebuilds the text.
        if (!thinking.load()) rebuildMoveText();
        InvalidateRect(mainWindow, nullptr, TRUE);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    }
    return FALSE;
}

void openAnalysisWindow(HWND owner) {
    if (analysisWindow) return;
    analysisWindow = CreateDialogA(appInstance, "ANALWINDOW", owner, analysisProc);
    if (analysisWindow) ShowWindow(analysisWindow, SW_SHOW);
}

void closeAnalysisWindow() {
    if (!analysisWindow) return;
    DestroyWindow(analysisWindow);
    // The keys go back to the board's accelerators.
    SetFocus(mainWindow);
    analysisWindow = nullptr;
    analysisList = nullptr;
    closeButton = nullptr;
}
