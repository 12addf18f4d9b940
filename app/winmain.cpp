// Brixa on Windows: one executable with the window for a person and the
// engine for a chess GUI; the first character on standard input decides.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/benchcommand.h"
#include "ui/mainwindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    // "brixa.exe bench [depth]" runs the bench on the standard output it was given.
    if (commandLine && strncmp(commandLine, "bench", 5) == 0 &&
        (commandLine[5] == '\0' || commandLine[5] == ' ')) {
        const char* arg = commandLine + 5;
        while (*arg == ' ') arg++;
        int depth = *arg ? parseBenchDepth(arg) : BENCH_DEFAULT_DEPTH;
        if (depth == 0) {
            fprintf(stderr, "Usage: brixa bench [depth from 1 to 35]\n");
            return 2;
        }
        return runBenchCommand(depth);
    }
    return runMainWindow(instance, showCommand);
}
