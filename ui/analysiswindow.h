// The modeless analysis window and its list of thinking lines.
#pragma once
#include <windows.h>

extern HWND analysisWindow;
extern HWND analysisList;

void openAnalysisWindow(HWND owner);
void closeAnalysisWindow();
// Makes a running search stop at its next look at the clock.
void forceSearchStop(float stopLimit);
