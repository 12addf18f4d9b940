// The modal dialogs: time control, EPD line number, hash size, resign value
// and the move list.
#pragma once
#include <windows.h>

void timeControlDialog(HWND owner);
// The chosen line number, or false when the dialog was not accepted.
bool epdNumberDialog(HWND owner, int& number);
void hashSizeDialog(HWND owner);
void resignValueDialog(HWND owner);
void moveListDialog(HWND owner);
