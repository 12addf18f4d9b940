#include "protocol/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/mode.h"
#include "platform/platform.h"
#include "protocol/startup.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "notation/movetext.h"

char pendingLine[COMMAND_BUFFER_SIZE];
bool linePending = false;
bool uciMode = false;
bool xboardSeen = false;

static char commandBuffer[COMMAND_BUFFER_SIZE];
static char uciBuffer[UCI_BUFFER_SIZE];

// One line into the buffer, at most size - 1 characters with its newline;
// its length. At the end of input there is nothing more to do: the program
// ends normally.
static size_t readLine(char* buffer, int size) {
    if (!stdinReadLine(buffer, size)) {
        releaseEngineResources();
        exit(0);
    }
    return strlen(buffer);
}

// Removes the newline (and a carriage return before it); a last line
// without one keeps all its characters.
static void stripLineEnd(char* buffer, size_t length) {
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r') buffer[length - 1] = '\0';
}

// A line longer than the command buffer arrives in pieces, as further lines.
static void readCommandLine() {
    stripLineEnd(commandBuffer, readLine(commandBuffer, COMMAND_BUFFER_SIZE));
}

const char* readCommand() {
    do {
        readCommandLine();
    } while (commandBuffer[0] == '\0');
    if (strcmp(commandBuffer, "fritz") == 0 || strcmp(commandBuffer, "Fritz") == 0)
        readCommandLine();
    if (!xboardSeen) xboardSeen = strcmp(commandBuffer, "xboard") == 0;
    if (strcmp(commandBuffer, "uci") == 0) {
        xboardSeen = true;
        uciMode = true;
        return "uci";
    }
    if (!xboardSeen) {
        printf("This program expects the command xboard, sent by WinBoard.\n");
        fflush(stdout);
        releaseEngineResources();
        exit(1);
    }
    return commandBuffer;
}

const char* readUciLine() {
    if (linePending) {
        linePending = false;
        strcpy(uciBuffer, pendingLine);
        return uciBuffer;
    }
    size_t length = readLine(uciBuffer, UCI_BUFFER_SIZE);
    if (length > 3997) {
        printf("Input line too long\n");
        fflush(stdout);
        exit(1);
    }
    stripLineEnd(uciBuffer, length);
    return uciBuffer;
}

int inputAvailable() {
    if (windowMode) return 0;
    return stdinWaiting();
}

static void takePendingLine() {
    const char* line = readCommand();
    snprintf(pendingLine, sizeof pendingLine, "%s", line);
    linePending = true;
}

bool stopCheck() {
    if (uciMode) {
        takePendingLine();
        if (strcmp(pendingLine, "ponderhit") == 0) {
            ponderHit = true;
            return false;
        }
        return true;
    }
    if (!linePending) takePendingLine();
    if (analyzeMode) {
        if (strcmp(pendingLine, ".") != 0) return true;
        char text[MOVE_TEXT_SIZE];
        moveToText(text, 0);
        printf("stat01: %d %d %d %d %d %s\n", (int)((tickCount() - searchStart) / 10), nodeCount,
               iterationDepth / 8, 0, 0, text);
        fflush(stdout);
        linePending = false;
        return false;
    }
    return !(strcmp(pendingLine, "draw") == 0 && lastScore >= 0);
}
