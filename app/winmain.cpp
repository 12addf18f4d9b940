// Brixa on Windows: one executable with the window for a person and the
// engine for a chess GUI; the first character on standard input decides.
#include <windows.h>

#include <cstdlib>

#include "app/commands.h"
#include "platform/platform.h"
#include "ui/mainwindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // "brixa.exe bench" and the other commands write to the standard output
    // they were given, or to the console they were typed in. Without
    // arguments the standard handles stay as they are: a GUI's pipes.
    int exitCode = 0;
    if (__argc >= 2) useParentConsole();
    if (runCommandLine(__argc, __argv, exitCode)) return exitCode;
    return runMainWindow(instance, showCommand);
}
