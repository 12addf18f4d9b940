// Mouse gestures on the board: moves in play, piece placement in set-up.
#pragma once
#include <windows.h>

void onLeftButtonDown(HWND window, int x, int y);
void onMouseMove(HWND window, int x, int y);
void onLeftButtonUp(HWND window);
