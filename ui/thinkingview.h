// The computer's thinking in the window: the line at the foot of the board
// and the analysis list. The search reports on the worker thread; the window
// thread shows what it left.
#pragma once
#include <windows.h>

#include "ui/thinkingstate.h"

// Window thread (message MSG_THINKING): draws or lists the lines left.
void showPendingThinking(HWND window);
// The hook the search calls; installed when the window starts.
void installThinkingDisplay();
