// Brixa on Windows: one executable with the window for a person and the
// engine for a chess GUI; the first character on standard input decides.
#include <windows.h>

#include "ui/mainwindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    return runMainWindow(instance, showCommand);
}
