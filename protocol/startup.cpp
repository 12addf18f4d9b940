#include "protocol/startup.h"

#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/mode.h"
#include "engine/perft.h"
#include "platform/platform.h"
#include "protocol/configure.h"
#include "protocol/input.h"
#include "protocol/leveloption.h"
#include "protocol/uci.h"
#include "protocol/winboard.h"
#include "protocol/winboardreport.h"
#include "search/engine.h"
#include "search/transposition.h"

bool engineModeChosen() {
    int c = stdinReadChar();
    // A person at a terminal may press Enter before the command; a GUI's
    // pipe gets no such second chance.
    if (stdinIsTerminal())
        while (c == '\n' || c == '\r' || c == ' ' || c == '\t') c = stdinReadChar();
    if (c == 'x' || c == 'u' || c == 'n') {
        stdinUnreadChar(c);
        windowMode = false;
        timeFactor = 0.4f;
        return true;
    }
    windowMode = true;
    return false;
}

// The marker file turns the random piece-value offsets and move choice off;
// only its presence counts.
static void checkRandomMarker() {
    FILE* marker = fopen("noRandomB.txt", "r");
    if (!marker) return;
    randomMode = false;
    printf("Random mode = false\n");
    fflush(stdout);
    fclose(marker);
}

// The search's poll in engine mode: a waiting line may stop it.
static bool inputStops() { return inputAvailable() && stopCheck(); }

void runEngineMode() {
    ignoreInterrupts();
    engine.limits.inputStopsSearch = inputStops;
    installWinboardReporter();
    // Any line stops a count: perft has no use for the GUI's commands.
    perftStopRequested = lineArrived;
    printf("%s by Varnhold.\n", productName);
    checkRandomMarker();
    // Before the first new game shuffles the internal book.
    if (randomMode) seedRandomFromClock();
    printf("To be used with WinBoard or an UCI based GUI.\n");
    printf("feature done=0\n");
    fflush(stdout);
    startUpConfiguration();
    startLevelOptions();
    const char* first = readCommand();
    if (strcmp(first, "uci") == 0) runUciLoop();
    newGame();
    // The GUI sends "cores N" in reply.
    printf("feature smp=1\n");
    printf("feature myname=\"%s\" variants=\"normal\" memory=1 exclude=1\n", productName);
    if (syzygySupported()) printf("feature egt=\"syzygy\"\n");
    printWinboardLevelFeatures();
    printf("feature ping=1 setboard=1 analyze=1 done=1\n");
    fflush(stdout);
    runWinboardLoop();
}

void startWindowMode() {
    checkRandomMarker();
    if (randomMode) seedRandomFromClock();
    startUpConfiguration();
    engine.limits.timeLimit = 200.0f;
}

void releaseEngineResources() {
    // A "quit" read during a search ends the program from the search's
    // poll: its helpers must be done with the table first.
    stopHelpers(engine.team);
    hashFree();
    tablebaseRelease();
    syzygyRelease();
}
