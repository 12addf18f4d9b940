#include "ui/mainwindow.h"

#include <windowsx.h>

#include "book/book.h"
#include "engine/game.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "protocol/configure.h"
#include "protocol/startup.h"
#include "protocol/winboardreport.h"
#include "search/engine.h"
#include "ui/analysiswindow.h"
#include "ui/boardview.h"
#include "ui/commands.h"
#include "ui/levelmenu.h"
#include "ui/mouse.h"
#include "ui/resource.h"
#include "ui/searchworker.h"
#include "ui/thinkingview.h"
#include "ui/windowstate.h"

HWND mainWindow = nullptr;
HWND moveTextBox = nullptr;
HINSTANCE appInstance = nullptr;

static const char windowClassName[] = "brixa";
// Child, visible, border, vertical scroll bar, multi-line, scrolling by
// itself, read-only.
constexpr DWORD MOVE_TEXT_STYLE = 0x40A00844;
// The status line: one line of text, sunken like a status bar, centred in
// its height.
constexpr DWORD STATUS_LINE_STYLE = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_SUNKEN | SS_CENTERIMAGE;
// Bold, so that a newcomer's eye finds it.
constexpr int STATUS_FONT_HEIGHT = 16;
constexpr int STATUS_FONT_WEIGHT = 700;
static HFONT statusFont = nullptr;
// How long closing the window waits for a running search to stop.
constexpr int STOP_WAIT_MS = 3000;
constexpr int STOP_POLL_MS = 10;
// The clocks are redrawn and their flags looked at ten times a second.
constexpr UINT_PTR CLOCK_TIMER = 1;
constexpr UINT CLOCK_TICK_MS = 100;
// Whether the mode decision ran while the window was created; a machine
// without a display cannot create the window, and the decision then runs
// without it so that a GUI can still drive the engine.
static bool modeDecided = false;

// The window is created hidden; an engine never shows it, so that it
// neither covers the GUI nor takes its input.
static void decideMode() {
    modeDecided = true;
    if (engineModeChosen()) runEngineMode();
    startWindowMode();
}

static void placeMoveTextBox(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    TextBoxPlace place = moveTextPlace(geometry, client.right - client.left);
    MoveWindow(moveTextBox, place.left, place.top, place.width, place.height, TRUE);
    MoveWindow(statusLineBox, 0, client.bottom - STATUS_LINE_HEIGHT, client.right, STATUS_LINE_HEIGHT, TRUE);
}

static void onCreate(HWND window) {
    mainWindow = window;
    decideMode();
    createDrawingObjects();
    displayPosition = new Position(engine.game.position);
    startNewGame();
    *displayPosition = engine.game.position;
    installThinkingDisplay();
    CheckMenuItem(GetMenu(window), IDM_INTERNAL_BOOK,
                  MF_BYCOMMAND | (useInternalBook ? MF_CHECKED : MF_UNCHECKED));
    addLevelMenu(window);
    updateGeometry(window);
    moveTextBox = CreateWindowA("EDIT", "", MOVE_TEXT_STYLE, 0, 0, 1, 1, window,
                                nullptr, appInstance, nullptr);
    SendMessageA(moveTextBox, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT), FALSE);
    statusLineBox = CreateWindowA("STATIC", "", STATUS_LINE_STYLE, 0, 0, 1, 1, window, (HMENU)IDC_STATUS_LINE,
                                  appInstance, nullptr);
    statusFont = CreateFontA(STATUS_FONT_HEIGHT, 0, 0, 0, STATUS_FONT_WEIGHT, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             DEFAULT_PITCH | FF_SWISS, "Tahoma");
    SendMessageA(statusLineBox, WM_SETFONT, (WPARAM)statusFont, FALSE);
    placeMoveTextBox(window);
    showStatusLine();
    SetTimer(window, CLOCK_TIMER, CLOCK_TICK_MS, nullptr);
}

static void onDestroy(HWND window) {
    // A search still running is told to stop and waited for. One that does
    // not stop in time still uses the tables, which therefore stay: the
    // process ends at once and the system takes everything back.
    if (thinking.load()) {
        forceSearchStop();
        for (int waited = 0; thinking.load() && waited < STOP_WAIT_MS; waited += STOP_POLL_MS)
            sleepMilliseconds(STOP_POLL_MS);
        if (thinking.load()) ExitProcess(0);
    }
    KillTimer(window, CLOCK_TIMER);
    joinWorker();
    deleteDrawingObjects();
    DeleteObject(statusFont);
    closeAnalysisWindow();
    clearGameStartPosition(engine.game);
    delete displayPosition;
    displayPosition = nullptr;
    releaseEngineResources();
    PostQuitMessage(0);
}

static LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: onCreate(window); return 0;
    case WM_DESTROY: onDestroy(window); return 0;
    case WM_SIZE:
        updateGeometry(window);
        if (moveTextBox) placeMoveTextBox(window);
        return 0;

    case WM_PAINT:
        if (!displayPosition) break;
        paintWindow(window);
        return 0;
    case WM_COMMAND:
        if (lParam == 0 && !levelCommand(window, LOWORD(wParam))) runCommand(window, LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN: onLeftButtonDown(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_MOUSEMOVE:
        if (wParam & MK_LBUTTON) onMouseMove(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP: onLeftButtonUp(window); return 0;
    case MSG_COMPUTER_TO_MOVE: onComputerToMove(window); return 0;
    case MSG_COMPUTER_MOVED: onComputerMoved(window); return 0;
    case MSG_THINKING: showPendingThinking(window); return 0;
    case MSG_HINT_DONE: onHintDone(window); return 0;
    case WM_TIMER:
        if (wParam == CLOCK_TIMER && displayPosition) onClockTick(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

static void showProgramError(const char* message) {
    MessageBoxA(nullptr, message, "Program error", MB_OK | MB_ICONSTOP);
    releaseEngineResources();
    PostQuitMessage(0);
}

// Set on the worker thread; the window reads it once the worker has ended.
static void noteResignation(int) { computerResigned = true; }

static void showConfigurationMessage(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
}

int runMainWindow(HINSTANCE instance, int showCommand) {
    appInstance = instance;
    // Remarks and the driver's lines go to standard output as in engine
    // mode; errors and the resignation are the window's, and its thinking
    // display joins once the window exists.
    reporter = winboardReporter();
    reporter.error = showProgramError;
    reporter.thinking = nullptr;
    reporter.resign = noteResignation;
    configurationMessageBox = showConfigurationMessage;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "IDICON");
    windowClass.hIconSm = LoadIconA(instance, "IDICON");
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(200, 200, 220));
    windowClass.lpszMenuName = "chessmenu";
    windowClass.lpszClassName = windowClassName;
    RegisterClassExA(&windowClass);

    HWND window = CreateWindowA(windowClassName, productName, WS_OVERLAPPEDWINDOW, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
    if (!window) {
        if (!modeDecided) decideMode();
        return 1;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    HACCEL accelerators = LoadAcceleratorsA(instance, "MyAccel");

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (analysisWindow && IsDialogMessageA(analysisWindow, &message)) continue;
        if (TranslateAcceleratorA(window, accelerators, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
