/*
 * Registers and creates the main window and runs the mode decision once: during WM_CREATE when the
 * window can be created, or after creation has failed. The error and message hooks are installed
 * before creation so that errors during it are shown in message boxes. The message loop ends on
 * the WM_QUIT that WM_DESTROY or showProgramError posts.
 */
#include "ui/mainwindow.h"

#include "engine/mode.h"
#include "protocol/configure.h"
#include "protocol/startup.h"

static const char windowClassName[] = "brixa";
// Whether the mode decision ran while the window was created; a machine
// without a display cannot create the window, and the decision then runs
// without it so that a GUI can still drive the engine.
static bool modeDecided = false;

// When engine mode is chosen, the window is minimised first and runEngineMode runs.
// startWindowMode is called afterwards in both cases.
static void decideMode(HWND window) {
    modeDecided = true;
    if (engineModeChosen()) {
        if (window) ShowWindow(window, SW_SHOWMINIMIZED);
        runEngineMode();
    }
    startWindowMode();
}

static LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        decideMode(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

static void showProgramError(const char* message) {
    MessageBoxA(nullptr, message, "Program error", MB_OK | MB_ICONSTOP);
    releaseEngineResources();
    PostQuitMessage(0);
}

static void showConfigurationMessage(const char* text, const char* caption) {
    MessageBoxA(nullptr, text, caption, MB_OK);
}

int runMainWindow(HINSTANCE instance, int showCommand) {
    windowErrorHandler = showProgramError;
    configurationMessageBox = showConfigurationMessage;
    // Zero-initialising the class leaves every field not set below null or 0.
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "IDICON");
    windowClass.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(RGB(200, 200, 220));
    windowClass.lpszClassName = windowClassName;
    RegisterClassA(&windowClass);

    // The window is created at the screen's top-left corner, as large as the primary screen.
    HWND window = CreateWindowA(windowClassName, productName, WS_OVERLAPPEDWINDOW, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, instance, nullptr);
    if (!window) {
        // modeDecided is still false only if WM_CREATE never reached the window procedure. The
        // decision then runs without a window, and the function still returns 1.
        if (!modeDecided) decideMode(nullptr);
        return 1;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    // GetMessageA returns 0 on WM_QUIT and -1 on an error, so testing for a positive result ends
    // the loop in both cases.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
