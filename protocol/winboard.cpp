#include "protocol/winboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/position.h"
#include "protocol/input.h"
#include "protocol/startup.h"
#include "protocol/uci.h"

int engineColour = BLACK;
bool forceMode = false;
bool analyzeMode = false;
bool drawAccepted = false;
int skipMoves = 0;

void newGame() {
    drawAccepted = false;
    setUpPosition(gamePosition, true);
    engineColour = BLACK;
}

void runWinboardLoop() {
    for (;;) {
        const char* line = readCommand();
        if (strcmp(line, "quit") == 0) {
            releaseEngineResources();
            printf("Execution of Brixa terminates.\n");
            fflush(stdout);
            exit(0);
        }
        if (strcmp(line, "uci") == 0) runUciLoop();
    }
}
