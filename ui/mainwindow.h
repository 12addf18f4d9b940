// The main window: its class, creation, message loop and window procedure.
#pragma once
#include <windows.h>

// The two private messages between the window thread and the worker.
constexpr UINT MSG_COMPUTER_TO_MOVE = 12345;
constexpr UINT MSG_COMPUTER_MOVED = 12346;
// A thinking line waits to be shown (worker to window thread).
constexpr UINT MSG_THINKING = WM_APP + 1;
// The hint's search has ended (worker to window thread).
constexpr UINT MSG_HINT_DONE = WM_APP + 2;

extern HWND mainWindow;
extern HWND moveTextBox;
extern HINSTANCE appInstance;

// Registers the window class, creates the main window (the mode decision
// runs while it is created) and runs the message loop; returns the exit code.
int runMainWindow(HINSTANCE instance, int showCommand);
