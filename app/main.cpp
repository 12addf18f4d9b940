// Brixa on Linux and other POSIX systems: the engine for a chess GUI. The
// window is the Windows build's; started without a GUI's first command,
// this build says how to reach it.
#include <cstdio>

#include "app/commands.h"
#include "engine/mode.h"
#include "platform/platform.h"
#include "protocol/startup.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    if (runCommandLine(argc, argv, exitCode)) return exitCode;
    // A person at a terminal sees what Brixa waits for; a GUI's pipe does not.
    if (stdinIsTerminal()) {
        fprintf(stderr, "%s: type xboard or uci to start the engine (brixa --help lists the commands).\n",
                productName);
    }
    if (engineModeChosen()) runEngineMode();
    printf("%s is a chess engine here: a GUI starts it and sends \"xboard\" or \"uci\" first. "
           "To play in Brixa's own window, run the Windows build, brixa.exe: in the source folder, "
           "tools/run.sh --window builds build/windows/brixa.exe and starts it under Wine.\n",
           productName);
    return 0;
}
