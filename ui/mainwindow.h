// The main window: its class, creation and message loop.
#pragma once
#include <windows.h>

// Registers the window class, creates the main window (the mode decision
// runs while it is created) and runs the message loop; returns the exit code.
int runMainWindow(HINSTANCE instance, int showCommand);
