// Brixa on Linux and other POSIX systems: the engine for a chess GUI. The
// window is the Windows build's; started without a GUI's first command,
// this build says how to reach it.
#include <cstdio>
#include <cstring>

#include "app/benchcommand.h"
#include "engine/mode.h"
#include "protocol/startup.h"

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "bench") == 0) {
        int depth = argc >= 3 ? parseBenchDepth(argv[2]) : BENCH_DEFAULT_DEPTH;
        if (depth == 0) {
            fprintf(stderr, "Usage: brixa bench [depth from 1 to 35]\n");
            return 2;
        }
        return runBenchCommand(depth);
    }
    if (engineModeChosen()) runEngineMode();
    printf("%s is a chess engine here: a GUI starts it and sends \"xboard\" or \"uci\" first. "
           "To play in Brixa's own window, run the Windows build: wine brixa.exe\n",
           productName);
    return 0;
}
