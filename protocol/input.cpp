#include "protocol/input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "protocol/leveloption.h"
#include "protocol/startup.h"
#include "protocol/uci.h"
#include "protocol/winboard.h"
#include "search/engine.h"
#include "notation/movetext.h"

std::string pendingLine;
bool linePending = false;
bool xboardSeen = false;
bool searchReleased = false;

static char commandBuffer[COMMAND_BUFFER_SIZE];
static std::string uciLine;

// A UCI line is read in pieces of this size.
constexpr int UCI_CHUNK_SIZE = 4096;

bool isBlankLine(const char* line) {
    for (; *line; line++)
        if (*line != ' ' && *line != '\t') return false;
    return true;
}

// The end of input, or "quit" during a UCI search: the orderly end.
[[noreturn]] static void endProgram() {
    releaseEngineResources();
    exit(0);
}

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

// The next line that fits the buffer (at most size - 1 characters with its
// newline); its length. Longer lines are reported and dropped: their start
// alone could read as another command (a move, "quit"), so none of it is
// acted on. At the end of input there is nothing more to do: the program
// ends normally.
static int readLine(char* buffer, int size) {
    for (;;) {
        int n = stdinReadLine(buffer, size);
        if (n < 0) endProgram();
        if (n < size - 1 || buffer[n - 1] == '\n' || !restOfLineDropped()) return n;
        printf("Error (line too long)\n");
        fflush(stdout);
    }
}

// Removes the newline (and a carriage return before it); a last line
// without one keeps all its characters.
static void stripLineEnd(char* buffer, int length) {
    if (length > 0 && buffer[length - 1] == '\n') buffer[--length] = '\0';
    if (length > 0 && buffer[length - 1] == '\r') buffer[length - 1] = '\0';
}

static void stripLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

static void readCommandLine() {
    stripLineEnd(commandBuffer, readLine(commandBuffer, COMMAND_BUFFER_SIZE));
}

// The greeting and the test of the first command, for a line just read.
static const char* acceptCommand() {
    if (strcmp(commandBuffer, "fritz") == 0 || strcmp(commandBuffer, "Fritz") == 0)
        readCommandLine();
    if (!xboardSeen) xboardSeen = strcmp(commandBuffer, "xboard") == 0;
    if (strcmp(commandBuffer, "uci") == 0) {
        xboardSeen = true;
        uciMode = true;
        installUciReporter();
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

const char* readCommand() {
    do {
        readCommandLine();
    } while (isBlankLine(commandBuffer));
    return acceptCommand();
}

// Reads one UCI line, however long, into uciLine; false for a line beyond
// UCI_LINE_LIMIT, whose rest is read and dropped.
static bool readLongUciLine() {
    uciLine.clear();
    bool tooLong = false;
    char chunk[UCI_CHUNK_SIZE];
    for (;;) {
        int n = stdinReadLine(chunk, sizeof chunk);
        if (n < 0) {
            if (uciLine.empty() && !tooLong) endProgram();
            break;
        }
        if (!tooLong) {
            uciLine.append(chunk, (size_t)n);
            // Beyond the limit and room for a line end nothing is kept.
            if (uciLine.size() > UCI_LINE_LIMIT + 2) {
                tooLong = true;
                uciLine.clear();
            }
        }
        if (chunk[n - 1] == '\n') break;
    }
    stripLineEnd(uciLine);
    return !tooLong && uciLine.size() <= UCI_LINE_LIMIT;
}

const char* readUciLine() {
    if (linePending) {
        linePending = false;
        uciLine = pendingLine;
        return uciLine.c_str();
    }
    while (!readLongUciLine())
        reportMessage("Input line too long (more than %d characters): ignored\n", (int)UCI_LINE_LIMIT);
    return uciLine.c_str();
}

// A line that reaches a UCI search: "isready" is answered at once and the
// search goes on, "ponderhit" turns a ponder search into a timed one,
// "quit" ends the program at once; "stop" and the commands that change the
// game or the engine stop the search and wait for the loop; anything else
// (blank lines, "debug", lines no command knows) is passed over.
static bool uciLineStops() {
    if (linePending) return true;
    const char* line = readUciLine();
    if (isBlankLine(line)) return false;
    pendingLine = line;
    if (pendingLine == "isready") {
        printf("readyok\n");
        fflush(stdout);
        return false;
    }
    if (pendingLine == "quit") endProgram();
    if (pendingLine == "ponderhit") {
        // Only a ponder search has a hit to take; any other search goes on.
        if (engine.limits.pondering) {
            engine.limits.ponderHit = true;
            searchReleased = true;
        }
        return false;
    }
    if (!uciLineEndsSearch(line)) return false;
    linePending = true;
    searchReleased = true;
    return true;
}

int inputAvailable() {
    if (windowMode) return 0;
    return stdinWaiting();
}

// One line for a running search or count, left pending; false for a blank
// line, which is passed over.
static bool takePendingLine() {
    readCommandLine();
    if (isBlankLine(commandBuffer)) return false;
    pendingLine = acceptCommand();
    linePending = true;
    return true;
}

bool lineArrived() {
    if (linePending) return true;
    if (!inputAvailable()) return false;
    return takePendingLine();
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

bool startsWith(const char* line, const char* prefix) { return strncmp(line, prefix, strlen(prefix)) == 0; }

// Lines after which the engine must not play the move it is thinking about:
// the GUI has taken the turn away, changed the game or ended it.
bool takesTheTurnAway(const char* line) {
    static const char* const words[] = {"force", "new", "edit", "setboard", "undo", "remove", "white", "black"};
    for (const char* word : words)
        if (startsWord(line, word)) return true;
    return startsWith(line, "result") || strcmp(line, "quit") == 0;
}

// Lines the loop acts on after the move, matched as its command reader
// matches them: answers the GUI waits for after the move ("ping"), the
// clock for the next move, and the commands the main loop itself takes.
bool actedOnAfterTheMove(const char* line) {
    static const char* const prefixes[] = {"ping",  "draw",    "time",    "level",  "sd",
                                           "perft", "score",   "eval",    "memory", "exclude",
                                           "include"};
    static const char* const words[] = {"go", "analyze", "exit", ".", "uci"};
    for (const char* prefix : prefixes)
        if (startsWith(line, prefix)) return true;
    for (const char* word : words)
        if (strcmp(line, word) == 0) return true;
    return false;
}

// Switches that only matter after the move are set at once, so that they
// hold for the pondering that follows it.
bool settingTaken(const char* line) {
    if (coresCommand(line) || winboardLevelOption(line)) return true;
    if (startsWith(line, "hard")) ponderEnabled = true;
    else if (startsWith(line, "easy")) ponderEnabled = false;
    else if (strcmp(line, "post") == 0) postThinking = true;
    else if (strcmp(line, "nopost") == 0) postThinking = false;
    else return false;
    return true;
}

// A line that reaches the search of the engine's own move: "?" and a draw
// offer it accepts stop it and the move is played; a line that takes the
// turn away stops it without a move; a move from the GUI stops it too.
// Other lines let it go on: a switch is set at once, a line the loop acts
// on waits until the move is out, and anything else (otim, computer, hint,
// name, rating, lines no command knows) is passed over as the loop would.
bool ownSearchLineStops() {
    const char* line = pendingLine.c_str();
    if (line[0] == '?') return true;
    if (startsWith(line, "draw") && engine.search->lastScore < 0) return true;
    if (takesTheTurnAway(line)) {
        engine.limits.discardMove = true;
        return true;
    }
    CoordinateMove typed;
    if (parseCoordinateMove(line, typed)) return true;
    if (settingTaken(line) || !actedOnAfterTheMove(line) || holdLine(line)) {
        linePending = false;
        return false;
    }
    // No room to hold it: a declined draw offer waits pending, any other
    // line ends the search so that it is answered.
    return !startsWith(line, "draw");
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

// The thread count a "cores" line asks for (the count in use when its
// number is no count, or there is none); -1 for any other line.
static int requestedCores(const char* line) {
    if (!startsWord(line, "cores")) return -1;
    char* end = nullptr;
    const long cores = strtol(line + strlen("cores"), &end, 10);
    if (end == line + strlen("cores") || cores < 1) return searchThreads;
    return cores > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : (int)cores;
}

bool coresCommand(const char* line) {
    const int cores = requestedCores(line);
    if (cores < 0) return false;
    searchThreads = cores;
    return true;
}

// A line that reaches an analysis: the switches and the clock are taken
// and the analysis goes on; a new thread count stops it, and the loop takes
// the line and starts the analysis again with the new count. Other lines
// stop it and wait for the loop.
static bool analysisLineStops(const char* line) {
    const int cores = requestedCores(line);
    if (cores >= 0 && cores != searchThreads) return true;
    if (cores < 0 && !settingTaken(line) && !clockLineDuringAnalysis(line) && !startsWith(line, "random") &&
        !startsWith(line, "accepted"))
        return true;
    linePending = false;
    return false;
}

bool stopCheck() {
    if (uciMode) return uciLineStops();
    if (!linePending && !takePendingLine()) return false;
    if (analyzeMode) {
        if (pendingLine != ".") return analysisLineStops(pendingLine.c_str());
        char text[MOVE_TEXT_SIZE];
        moveToText(text, 0);
        printf("stat01: %d %lld %d %d %d %s\n", (int)((tickCount() - engine.limits.searchStart) / 10), searchNodes(*engine.search),
               engine.search->iterationDepth / 8, 0, 0, text);
        fflush(stdout);
        linePending = false;
        return false;
    }
    if (!engine.limits.pondering) return ownSearchLineStops();
    return !(pendingLine == "draw" && engine.search->lastScore >= 0);
}
