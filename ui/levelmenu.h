// The window's Level menu: named levels from a beginner to full strength,
// each with its Elo, one of them checked. The choice holds from the
// computer's next move and is kept in brixa.ini across restarts.
#pragma once
#include <windows.h>

// The menu's items use the identifiers from here on, one per level.
constexpr int IDM_LEVEL_FIRST = 1200;

// Puts the Level menu into the window's menu bar, with the level that
// brixa.ini set checked (an Elo that is no named level gets its own item).
void addLevelMenu(HWND window);
// Handles a command of the Level menu; false for any other command.
bool levelCommand(HWND window, int id);
