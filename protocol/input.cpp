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

char pendingLine[UCI_BUFFER_SIZE];
bool linePending = false;
bool xboardSeen = false;
bool searchReleased = false;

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

static void takePendingUciLine() {
    snprintf(pendingLine, sizeof pendingLine, "%s", readUciLine());
    linePending = true;
}

// A line that reaches a UCI search: "isready" is answered at once and the
// search goes on, "ponderhit" turns a ponder search into a timed one, "quit"
// ends the program at once; every other line stops the search and waits
// for the loop.
static bool uciLineStops() {
    if (linePending) return true;
    takePendingUciLine();
    if (strcmp(pendingLine, "isready") == 0) {
        linePending = false;
        printf("readyok\n");
        fflush(stdout);
        return false;
    }
    if (strcmp(pendingLine, "quit") == 0) {
        releaseEngineResources();
        exit(0);
    }
    searchReleased = true;
    if (strcmp(pendingLine, "ponderhit") == 0) {
        linePending = false;
        ponderHit = true;
        return false;
    }
    return true;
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

namespace {

// Room for the lines held during one search; a GUI sends a handful at most,
// and a line that finds no room stops the search instead.
constexpr int HELD_LINES = 16;
char heldLines[HELD_LINES][COMMAND_BUFFER_SIZE];
int heldFirst = 0;
int heldCount = 0;

bool holdLine(const char* line) {
    if (heldCount == HELD_LINES) return false;
    snprintf(heldLines[(heldFirst + heldCount) % HELD_LINES], COMMAND_BUFFER_SIZE, "%.*s", COMMAND_BUFFER_SIZE - 1, line);
    heldCount++;
    return true;
}

bool startsWord(const char* line, const char* word) {
    size_t n = strlen(word);
    return strncmp(line, word, n) == 0 && (line[n] == '\0' || line[n] == ' ');
}

// Lines after which the engine must not play the move it is thinking about:
// the GUI has taken the turn away or changed the game.
bool takesTheTurnAway(const char* line) {
    static const char* const words[] = {"force", "new", "edit", "setboard", "undo", "remove", "white", "black"};
    for (const char* word : words)
        if (startsWord(line, word)) return true;
    return false;
}

}  // namespace

bool takeHeldLine(char* line, int size) {
    if (heldCount == 0) return false;
    snprintf(line, size, "%s", heldLines[heldFirst]);
    heldFirst = (heldFirst + 1) % HELD_LINES;
    heldCount--;
    return true;
}

bool linesWaiting() { return linePending || heldCount > 0; }

bool stopCheck() {
    if (uciMode) return uciLineStops();
    if (!linePending) takePendingLine();
    if (analyzeMode) {
        if (strcmp(pendingLine, ".") != 0) return true;
        char text[MOVE_TEXT_SIZE];
        moveToText(text, 0);
        printf("stat01: %d %lld %d %d %d %s\n", (int)((tickCount() - searchStart) / 10), nodeCount,
               iterationDepth / 8, 0, 0, text);
        fflush(stdout);
        linePending = false;
        return false;
    }
    if (!pondering) {
        // Thinking on its own move the engine answers a ping after the move,
        // and a draw offer it declines waits for the move too.
        bool declinedDraw = strcmp(pendingLine, "draw") == 0 && lastScore >= 0;
        if ((startsWord(pendingLine, "ping") || declinedDraw) && holdLine(pendingLine)) {
            linePending = false;
            return false;
        }
        if (declinedDraw) return false;
        if (takesTheTurnAway(pendingLine)) discardMove = true;
        return true;
    }
    return !(strcmp(pendingLine, "draw") == 0 && lastScore >= 0);
}
