#include "protocol/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/mode.h"
#include "platform/platform.h"
#include "protocol/startup.h"
#include "protocol/winboard.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "notation/movetext.h"

char pendingLine[COMMAND_BUFFER_SIZE];
bool linePending = false;
bool uciMode = false;
bool xboardSeen = false;

static char commandBuffer[COMMAND_BUFFER_SIZE];
static char uciBuffer[UCI_BUFFER_SIZE];

// Reads what is left of a line that filled the buffer; true when more than
// its line end was there.
static bool restOfLineDropped() {
    char rest[256];
    bool more = false;
    for (;;) {
        int n = stdinReadLine(rest, sizeof rest);
        if (n < 0) return more;
        for (int i = 0; i < n; i++)
            if (rest[i] != '\n' && rest[i] != '\r') more = true;
        if (rest[n - 1] == '\n') return more;
    }
}

// Said for a line that is dropped whole: its start alone could read as
// another command (a move, "quit"), so none of it is acted on.
static void reportLineTooLong() {
    printf(uciMode ? "Input line too long\n" : "Error (line too long)\n");
    fflush(stdout);
}

// The next line that fits the buffer (at most size - 1 characters with its
// newline); its length. Longer lines are reported and dropped. At the end
// of input there is nothing more to do: the program ends normally.
static int readLine(char* buffer, int size) {
    for (;;) {
        int n = stdinReadLine(buffer, size);
        if (n < 0) {
            releaseEngineResources();
            exit(0);
        }
        if (n < size - 1 || buffer[n - 1] == '\n' || !restOfLineDropped()) return n;
        reportLineTooLong();
    }
}

// Removes the newline (and a carriage return before it); a last line
// without one keeps all its characters.
static void stripLineEnd(char* buffer, int length) {
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r') buffer[length - 1] = '\0';
}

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
    for (;;) {
        int length = readLine(uciBuffer, UCI_BUFFER_SIZE);
        if (length <= UCI_LINE_MAX) {
            stripLineEnd(uciBuffer, length);
            return uciBuffer;
        }
        reportLineTooLong();
    }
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

bool lineArrived() {
    if (linePending) return true;
    if (!inputAvailable()) return false;
    takePendingLine();
    return true;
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
