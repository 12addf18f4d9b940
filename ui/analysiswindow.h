// The modeless analysis window and its list of thinking lines.
#pragma once
#include <windows.h>

extern HWND analysisWindow;
extern HWND analysisList;

void openAnalysisWindow(HWND owner);
void closeAnalysisWindow();
