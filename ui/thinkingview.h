// The computer's thinking in the window: the score line's text, the line at
// the foot of the board and the analysis list. The search calls
// showThinking on the worker thread; the window thread shows what it left.
#pragma once
#include <windows.h>

#include "engine/move.h"
#include "ui/thinkingstate.h"

// Worker thread: records the score and the variation and hands the
// formatted line to the window thread.
void showThinking(int score, bool parenthesised, const Move* pv, int length);
// Window thread (message MSG_THINKING): draws or lists the lines left.
void showPendingThinking(HWND window);
// The hook the search calls; installed when the window starts.
void installThinkingDisplay();
