#include "protocol/winboard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "book/book.h"
#include "egtb/syzygy.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "eval/evaluate.h"
#include "notation/config.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "platform/platform.h"
#include "protocol/gamereset.h"
#include "protocol/input.h"
#include "protocol/leveloption.h"
#include "protocol/ponder.h"
#include "protocol/startup.h"
#include "protocol/timecontrol.h"
#include "protocol/uci.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/strength.h"
#include "search/transposition.h"

int engineColour = BLACK;
bool forceMode = false;
bool postThinking = false;
bool ponderEnabled = false;

// The line being acted on; the readers' buffers change under it.
static char command[COMMAND_BUFFER_SIZE];

static void say(const char* format, const char* text) {
    printf(format, text);
    fflush(stdout);
}

static const char* nextLine() {
    if (takeHeldLine(command, sizeof command)) return command;
    if (linePending) {
        linePending = false;
        snprintf(command, sizeof command, "%.*s", (int)sizeof command - 1, pendingLine.c_str());
    } else {
        snprintf(command, sizeof command, "%s", readCommand());
    }
    return command;
}

namespace {

// The line begins with the word, alone or followed by a blank.
bool startsWord(const char* line, const char* word) {
    const size_t n = strlen(word);
    return strncmp(line, word, n) == 0 && (line[n] == '\0' || line[n] == ' ');
}

// "exclude" and "include": the moves of the game position that the engine
// may not play, or after "exclude all" the only ones it may. They belong to
// one position: a move, a take-back or a new position forgets them.
struct Exclusions {
    uint64_t key = 0;
    bool all = false;       // "exclude all": the moves listed are included
    int count = 0;
    Move moves[MAX_SEARCH_MOVES];
};
Exclusions exclusions;

bool listed(const Exclusions& x, Move m) {
    for (int i = 0; i < x.count; i++)
        if (x.moves[i] == m) return true;
    return false;
}

void unlist(Exclusions& x, Move m) {
    for (int i = 0; i < x.count; i++)
        if (x.moves[i] == m) {
            x.moves[i] = x.moves[--x.count];
            return;
        }
}

// The legal move of the game position that coordinate text names, or 0.
Move gameMoveFor(const char* text) {
    CoordinateMove typed;
    if (!parseCoordinateMove(text, typed)) return 0;
    auto p = std::make_unique<Position>(engine.game.position);
    MoveList moves;
    generateMoves(*p, moves, false);
    for (int i = 0; i < moves.count; i++) {
        const Move m = moves.entries[i].move;
        if (moveFrom(m) == typed.from && moveTo(m) == typed.to &&
            (movePromotion(m) & 63) == (typed.promotion & 63))
            return m;
    }
    return 0;
}

// "exclude MOVE", "include MOVE", "exclude all", "include all"; false for
// other lines. A move that is not legal changes nothing.
bool exclusionCommand(const char* line) {
    const bool exclude = startsWord(line, "exclude");
    if (!exclude && !startsWord(line, "include")) return false;
    const uint64_t key = engine.game.position.hashKey;
    if (exclusions.key != key) {
        exclusions = Exclusions{};
        exclusions.key = key;
    }
    const char* what = line + strlen("exclude");
    while (*what == ' ') what++;
    if (strcmp(what, "all") == 0) {
        exclusions.all = exclude;
        exclusions.count = 0;
        return true;
    }
    const Move m = gameMoveFor(what);
    if (m == 0) return true;
    // Listed are the exceptions to the rule "all" sets.
    const bool list = exclude != exclusions.all;
    if (!list) unlist(exclusions, m);
    else if (!listed(exclusions, m) && exclusions.count < MAX_SEARCH_MOVES) exclusions.moves[exclusions.count++] = m;
    return true;
}

// A move, a take-back or a new position: the exclusions go.
void forgetExclusions() { exclusions = Exclusions{}; }

// The moves the engine may choose from in the game position, for the next
// search; every move when nothing is excluded there (or everything is).
void restrictToIncludedMoves() {
    if (exclusions.key != engine.game.position.hashKey || (!exclusions.all && exclusions.count == 0)) {
        restrictRootMoves(engine, nullptr, 0);
        return;
    }
    auto p = std::make_unique<Position>(engine.game.position);
    MoveList moves;
    generateMoves(*p, moves, false);
    Move allowed[MAX_SEARCH_MOVES];
    int count = 0;
    for (int i = 0; i < moves.count && count < MAX_SEARCH_MOVES; i++)
        if (listed(exclusions, moves.entries[i].move) == exclusions.all) allowed[count++] = moves.entries[i].move;
    restrictRootMoves(engine, allowed, count);
}

// "memory N": the hash table gets N MB, within the limits of "ht".
constexpr long MEMORY_MAX_MB = CONFIG_HT_MAX_MB;
bool memoryCommand(const char* line) {
    if (!startsWord(line, "memory")) return false;
    char* end = nullptr;
    const long mb = strtol(line + strlen("memory"), &end, 10);
    if (end == line + strlen("memory") || mb < 1) return true;
    hashFree();
    hashSizeEntries = (uint32_t)(mb > MEMORY_MAX_MB ? MEMORY_MAX_MB : mb) * HASH_ENTRIES_PER_MB;
    hashAllocate();
    // The internal book lived in the table that went.
    loadInternalBook();
    return true;
}

// "egtpath syzygy PATH": the GUI's folders of Syzygy tables; the path is
// the rest of the line, blanks and all. Other kinds of tables are not read.
bool egtpathCommand(const char* line) {
    if (!startsWord(line, "egtpath")) return false;
    const char* kind = line + strlen("egtpath");
    while (*kind == ' ') kind++;
    if (!startsWord(kind, "syzygy")) return true;
    const char* path = kind + strlen("syzygy");
    while (*path == ' ') path++;
    std::string folders(path);
    while (!folders.empty() && (folders.back() == ' ' || folders.back() == '\r')) folders.pop_back();
    useSyzygyPath(folders);
    return true;
}

}  // namespace

// The board set-up clears the move list, the result flags and the search's
// per-game state and gives White the move with the engine on Black. The
// internal book goes into the emptied table every time, whatever the
// configuration says: that switch is the window's.
void newGame() {
    forgetExclusions();
    clearTimeStatistics();
    clearTable(engine);
    loadInternalBook();
    // The new piece values must be in place before the material is summed.
    initEvaluation();
    setUpGamePosition(true);
}

// The piece a promotion letter names, in either case (Brixa's own move text
// writes it in upper case); 0 for any other character.
static int promotionType(char letter) {
    switch (tolower((unsigned char)letter)) {
    case 'q': return QUEEN;
    case 'r': return ROOK;
    case 'b': return BISHOP;
    case 'n': return KNIGHT;
    default: return 0;
    }
}

bool parseCoordinateMove(const char* text, CoordinateMove& move) {
    size_t length = strlen(text);
    if (length < 4) return false;
    int fromFile = text[0] - 'a', fromRank = text[1] - '1';
    const char* target = text + 2;
    if (*target == '-') target++;
    int toFile = target[0] - 'a', toRank = target[1] - '1';
    if (fromFile < 0 || fromFile > 7 || fromRank < 0 || fromRank > 7 || toFile < 0 || toFile > 7 ||
        toRank < 0 || toRank > 7)
        return false;
    move.from = fromRank * 8 + fromFile;
    move.to = toRank * 8 + toFile;
    move.promotion = 0;
    if (length >= 5) {
        int type = promotionType(text[4]);
        if (type) move.promotion = type | (text[3] == '1' ? BLACK_BIT : 0);
    }
    return true;
}

// Said when a set-up position cannot be played from; the game stays as it was.
static void refusePosition() { say("tellusererror %s\n", "Illegal position"); }

// Makes a position built aside the game's new start.
static void takeSetUpPosition(const Position& p) {
    forgetExclusions();
    setPosition(engine, p);
    engineColour = BLACK;
}

// The position is read aside and replaces the game only when the whole FEN
// was understood and the position can be played from: a GUI that is told
// of the failure still has the game it had.
static void setBoard(const char* line) {
    Position scratch{};
    setUpPosition(scratch, false);
    const char* fen = strlen(line) > 9 ? line + 9 : "";
    const char* message = readFenBoard(scratch, fen);
    if (*message) {
        say("tellusererror %s\n", message);
        return;
    }
    const char* blank = strchr(fen, ' ');
    readFenFields(scratch, blank ? blank + 1 : "", false);
    if (!playablePosition(scratch)) {
        refusePosition();
        return;
    }
    takeSetUpPosition(scratch);
}

// A GUI sets up a position for Black by playing a move before "edit" and
// clearing the board with "#" inside it, so the board clear keeps the side
// to move and the castling rights.
static void clearEditBoard(Position& p) {
    int side = p.sideToMove;
    uint32_t castling = p.castling;
    setUpPosition(p, false);
    setSideToMove(p, side);
    p.castling = castling;
}

// The edit works on a copy of the game; "." makes it the game when it can
// be played from, and otherwise keeps the game from before the edit.
static void editMode() {
    Position edited = engine.game.position;
    bool cleared = false;
    int colour = WHITE;
    for (;;) {
        const char* line = nextLine();
        if (strcmp(line, ".") == 0) {
            if (!playablePosition(edited)) {
                refusePosition();
                return;
            }
            // A take-back replays the game from here, not from the moves
            // played before the edit.
            forgetExclusions();
            if (cleared) takeSetUpPosition(edited);
            else continueFrom(engine, edited);
            clearTable(engine);
            engine.search->bookMisses = 50;
            return;
        }
        if (strcmp(line, "c") == 0) {
            colour ^= 1;
            continue;
        }
        if (strcmp(line, "#") == 0) {
            clearEditBoard(edited);
            cleared = true;
            continue;
        }
        int type = 0;
        switch (line[0]) {
        case 'P': type = PAWN; break;
        case 'N': type = KNIGHT; break;
        case 'B': type = BISHOP; break;
        case 'R': type = ROOK; break;
        case 'Q': type = QUEEN; break;
        case 'K': type = KING; break;
        case 'x': type = EMPTY; break;
        default: type = -1;
        }
        int file = type >= 0 && line[1] ? line[1] - 'a' : -1;
        int rank = file >= 0 ? line[2] - '1' : -1;
        if (type < 0 || file < 0 || file > 7 || rank < 0 || rank > 7) {
            say("tellusererror unknown edit command: %s\n", line);
            continue;
        }
        editSquare(edited, rank * 8 + file, type == EMPTY ? EMPTY : type | (colour ? BLACK_BIT : 0));
    }
}

static void perftCommand(const char* line) {
    const char* digits = strlen(line) > 6 ? line + 6 : "";
    while (*digits && (*digits < '0' || *digits > '9')) digits++;
    int depth = 0;
    for (; *digits >= '0' && *digits <= '9' && depth < 1000; digits++) depth = depth * 10 + (*digits - '0');
    if (depth == 0) return;
    perftCount = 0;
    uint32_t start = tickCount();
    while (tickCount() == start) {
    }
    start = tickCount();
    // A line from the GUI stops the count; it is acted on next, and a
    // count cut short is no result to report.
    Position counted = engine.game.position;
    if (!perft(counted, depth)) return;
    char text[96];
    perftReport(text, sizeof text, perftCount, (tickCount() - start) / 1000.0);
    say("telluser %s\n", text);
}

// An analysis searches without a clock; a game after it has the budget it
// had before.
constexpr float ANALYSIS_TIME_LIMIT = 1e8f;
static float timeLimitBeforeAnalysis = 0;

static void leaveAnalysis() {
    if (!analyzeMode) return;
    analyzeMode = false;
    engine.limits.timeLimit = timeLimitBeforeAnalysis;
}

bool clockLineDuringAnalysis(const char* line) {
    const float analysing = engine.limits.timeLimit;
    engine.limits.timeLimit = timeLimitBeforeAnalysis;
    const bool taken = winboardClockCommand(line, gamePlies(engine.game.position));
    timeLimitBeforeAnalysis = engine.limits.timeLimit;
    engine.limits.timeLimit = analysing;
    return taken;
}

// "white" and "black" give the move to a side without a move in the record:
// a take-back replays the game from here on.
static void giveTheMoveTo(int side) {
    if (engine.game.position.sideToMove == side) return;
    Position p = engine.game.position;
    setSideToMove(p, side);
    forgetExclusions();
    continueFrom(engine, p);
}

// "undo" takes back one half-move, "remove" two (the GUI's and the
// engine's reply). A game that had ended goes on from the position taken
// back to; a take-back the record cannot make is refused and changes nothing.
static void takeBack(const char* line, int plies) {
    forgetExclusions();
    if (!takeBack(engine, plies)) {
        say("Error (no move to take back): %s\n", line);
        return;
    }
    if (analyzeMode) {
        engine.limits.timeLimit = ANALYSIS_TIME_LIMIT;
        engineColour = engine.game.position.sideToMove;
        forceMode = false;
    }
}

// Rows of the command table in order. A command that "falls on" goes on to
// the later rows and is finally handed to the main loop.
const char* readWinboardCommand() {
    for (bool taken = false;; taken = true) {
        // An analysis goes on after a line it took: the main loop starts it
        // again, and passes over the empty line.
        if (taken && analyzeMode && !forceMode && !linesWaiting()) return "";
        const char* line = nextLine();
        if (strcmp(line, "new") == 0) {
            // A new game is no analysis: "go" after it plays.
            leaveAnalysis();
            newGame();
            forceMode = false;
            engineColour = BLACK;
        }
        if (strncmp(line, "perft", 5) == 0) perftCommand(line);
        if (strncmp(line, "score", 5) == 0 || strncmp(line, "eval", 4) == 0) {
            Position scored = engine.game.position;
            computeMaterial(scored);
            printf("telluser Score (for White): %d\n", staticScore(*engine.search, scored));
            fflush(stdout);
        }
        if (strcmp(line, "white") == 0) {
            engineColour = BLACK;
            giveTheMoveTo(WHITE);
        }
        if (strcmp(line, "black") == 0) {
            engineColour = WHITE;
            giveTheMoveTo(BLACK);
        }
        if (strcmp(line, "edit") == 0) editMode();
        if (strncmp(line, "setboard", 7) == 0) setBoard(line);
        if (strcmp(line, "quit") == 0) {
            releaseEngineResources();
            printf("Execution of Brixa terminates.\n");
            fflush(stdout);
            exit(0);
        }
        if (strcmp(line, "go") == 0) {
            engineColour = engine.game.position.sideToMove;
            forceMode = false;
            return line;
        }
        if (strncmp(line, "ping", 4) == 0) {
            // The GUI matches the answer by its text, whatever number it is.
            const char* word = line + 4;
            while (*word == ' ' || *word == '\t') word++;
            int length = (int)strcspn(word, " \t");
            printf("pong %.*s\n", length ? length : 1, length ? word : "0");
            fflush(stdout);
        }
        if (strncmp(line, "draw", 4) == 0 && engine.search->lastScore < 0) {
            printf("offer draw\n");
            fflush(stdout);
            engine.game.result = DRAW_AGREED;
            return line;
        }
        if (strncmp(line, "accepted", 8) == 0 || strncmp(line, "protover", 8) == 0 ||
            strncmp(line, "random", 6) == 0)
            continue;
        // "sd", "st", "level", "time" and "otim".
        if (winboardClockCommand(line, gamePlies(engine.game.position))) continue;
        if (strncmp(line, "force", 5) == 0) {
            forceMode = true;
            continue;
        }
        if (strncmp(line, "hard", 4) == 0) {
            ponderEnabled = true;
            continue;
        }
        if (strncmp(line, "easy", 4) == 0) {
            ponderEnabled = false;
            continue;
        }
        if (line[0] == '?') {
            engine.limits.stop = true;
            continue;
        }
        if (strncmp(line, "undo", 4) == 0 || strcmp(line, "remove") == 0) {
            takeBack(line, line[0] == 'u' ? 1 : 2);
            // An analysis starts again on the position taken back to.
            if (analyzeMode) return line;
            continue;
        }
        // The game is over: the engine thinks no more until a new one.
        if (strncmp(line, "result", 6) == 0) {
            forceMode = true;
            continue;
        }
        if (strcmp(line, "analyze") == 0) {
            if (!analyzeMode) timeLimitBeforeAnalysis = engine.limits.timeLimit;
            analyzeMode = true;
            engine.limits.timeLimit = ANALYSIS_TIME_LIMIT;
            engineColour = engine.game.position.sideToMove;
            forceMode = false;
            return line;
        }
        if (strcmp(line, "post") == 0) {
            postThinking = true;
            continue;
        }
        if (coresCommand(line) || memoryCommand(line) || egtpathCommand(line) || winboardLevelOption(line)) continue;
        if (exclusionCommand(line)) {
            // An analysis starts again with the moves it may look at.
            if (analyzeMode) return line;
            continue;
        }
        if (strcmp(line, "nopost") == 0) {
            postThinking = false;
            continue;
        }
        return line;
    }
}

bool winboardGameOverTest() {
    // A mate ends the game whatever the draw rules say.
    if (checkmateTest(engine.game)) return true;
    return repetitionTest(engine.game) || noLegalMoveTest(engine.game);
}

void reportResult() {
    const GameResult result = engine.game.result;
    if (result == WHITE_MATED) {
        printf("0-1 {Black mates}\n");
    } else if (result == BLACK_MATED) {
        printf("1-0 {White mates}\n");
    } else if (result != GAME_ON) {
        // The fifty-move count speaks before every draw but a repetition.
        if (result == REPETITION_DRAW) printf("1/2-1/2 {Draw by repetition}\n");
        else if (engine.game.position.reversiblePlies >= 100) printf("1/2-1/2 {Draw by 50-move rule}\n");
        else if (result == STALEMATE) printf("1/2-1/2 {Stalemate!}\n");
        else if (result == MATERIAL_DRAW) printf("1/2-1/2 {Insufficient material}\n");
        else if (result == DRAW_AGREED) printf("1/2-1/2 {Draw proposal accepted}\n");
    }
    fflush(stdout);
}

static void endGame() {
    reportResult();
    forceMode = true;
}

// A move from the GUI. Lines that are no move are ignored without a reply.
static void userMove(const char* line) {
    CoordinateMove typed;
    if (!parseCoordinateMove(line, typed)) return;
    Position& p = engine.game.position;
    MoveList moves;
    generateMoves(p, moves, false);
    bool found = findMove(moves, 0, makeMoveWord(typed.from, typed.to, 0)) < moves.count;
    if (!found) {
        if (repetitionTest(engine.game)) {
            endGame();
        } else if (!gameOver(engine.game)) {
            // Telling the GUI keeps its game and ours the same.
            say("Illegal move: %s\n", line);
        }
        return;
    }
    int piece = p.board[typed.from];
    int captured = p.board[typed.to];
    Move m;
    int fileChange = (typed.to & 7) - (typed.from & 7);
    if ((piece & 63) == PAWN && captured == EMPTY && (fileChange == 1 || fileChange == -1)) {
        m = makeMoveWord(typed.from, typed.to, PAWN | (piece & BLACK_BIT ? 0 : BLACK_BIT)) | EN_PASSANT_FLAG;
    } else {
        m = makeMoveWord(typed.from, typed.to, captured);
    }
    bool promoting = (piece & 63) == PAWN && (typed.to >> 3 == 7 || typed.to >> 3 == 0);
    if (promoting) {
        int colour = piece & BLACK_BIT;
        int promotion = strlen(line) >= 5 ? promotionType(line[4]) : 0;
        if (!promotion) {
            say("telluser %s\n", "Promotion to what?");
            say("Illegal move: %s\n", line);
            return;
        }
        m |= (Move)(promotion | colour) << 20;
    }
    forgetExclusions();
    playMove(engine, m, promoting ? CALLER_WINBOARD_PROMOTION : CALLER_CONSOLE);
    if (gameOver(engine.game)) {
        endGame();
        return;
    }
    if (noLegalMoveTest(engine.game)) {
        endGame();
        return;
    }
    // An analysis goes on with the position the GUI's move made.
    if (analyzeMode) engineColour = p.sideToMove;
}

// The engine is to move: search (or take the book move), play, answer.
// An analysis whose search ended by itself (a mate found, the deepest
// iteration done) goes on showing its result until the GUI's next line.
static void waitForAnalysisInput() {
    constexpr int ANALYSIS_IDLE_MS = 10;
    while (!linesWaiting() && !(engine.limits.inputStopsSearch && engine.limits.inputStopsSearch())) sleepMilliseconds(ANALYSIS_IDLE_MS);
}

static void engineMoves() {
    if (winboardGameOverTest()) {
        endGame();
        return;
    }
    engine.limits.stop = false;
    // The level plays the game's moves and the pondering after them; the
    // driver leaves an analysis at full strength.
    engine.limits.strength = levelElo;
    restrictToIncludedMoves();
    go(engine);
    restrictRootMoves(engine, nullptr, 0);
    if (analyzeMode) {
        waitForAnalysisInput();
        return;
    }
    // The GUI's line took the turn away: nothing was played.
    if (engine.limits.discardMove) return;
    if (!gameOver(engine.game)) {
        const Move played = engine.search->rootBestMove;
        char text[MOVE_TEXT_SIZE];
        moveToText(text, played);
        say("move %s\n", text);
        forgetExclusions();
        // A mate ends the game before the fifty-move rule is asked.
        if (checkmateTest(engine.game)) {
            endGame();
            return;
        }
        if (engine.game.position.reversiblePlies >= 100) {
            engine.game.result = FIFTY_MOVE_DRAW;
            printf("eog(16)\n");
            endGame();
            return;
        }
        // The result goes out before any pondering: a ponder search waits
        // for the GUI's next line, which a finished game never brings.
        if (winboardGameOverTest()) {
            endGame();
            return;
        }
        ponderAfterMove(played);
        return;
    }
    endGame();
}

void runWinboardLoop() {
    for (;;) {
        if (!linesWaiting() && !forceMode && engine.game.position.sideToMove == engineColour) {
            engineMoves();
            continue;
        }
        const char* line = readWinboardCommand();
        if (strcmp(line, "go") == 0 || strcmp(line, "analyze") == 0 || strcmp(line, ".") == 0 ||
            strncmp(line, "undo", 4) == 0 || strcmp(line, "remove") == 0 || startsWord(line, "exclude") ||
            startsWord(line, "include"))
            continue;
        if (strcmp(line, "exit") == 0) {
            leaveAnalysis();
            forceMode = true;
        } else if (strncmp(line, "draw", 4) == 0) {
            if (gameOver(engine.game)) endGame();
        } else if (strcmp(line, "uci") == 0) {
            runUciLoop();
        } else {
            userMove(line);
        }
    }
}
