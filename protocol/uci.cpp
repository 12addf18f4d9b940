#include "protocol/uci.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "book/book.h"
#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/report.h"
#include "eval/evaluate.h"
#include "notation/config.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "platform/platform.h"
#include "protocol/gamereset.h"
#include "protocol/input.h"
#include "protocol/leveloption.h"
#include "protocol/startup.h"
#include "protocol/thinkingline.h"
#include "protocol/timecontrol.h"
#include "protocol/winboard.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/search.h"
#include "search/engine.h"
#include "search/strength.h"
#include "search/thinking.h"
#include "search/transposition.h"

bool uciPonder = true;

namespace {

constexpr int DEFAULT_HASH_MB = 8;
constexpr int MIN_HASH_MB = 1;
// The range of "ht" and WinBoard's "memory"; a size beyond half of the
// machine's memory is cut to that half when the table is made.
constexpr int MAX_HASH_MB = CONFIG_HT_MAX_MB;
constexpr int MIN_MULTI_PV = 1;
constexpr uint32_t ENTRIES_PER_MB = 65536;
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -  0 0";

// Early in the game a drawn score is shown as a small random one.
constexpr int RANDOM_SCORE_PLIES = 20;

bool startsWith(const char* line, const char* prefix) { return strncmp(line, prefix, strlen(prefix)) == 0; }

void say(const char* text) {
    printf("%s\n", text);
    fflush(stdout);
}

// The coordinate text of a move as UCI writes it: lower-case promotion
// letter, no trailing blank; "0000" for no move.
void uciMoveText(char* buffer, Move m) {
    if (m == 0 || m == NULL_MOVE) {
        strcpy(buffer, "0000");
        return;
    }
    moveToText(buffer, m);
    size_t n = strlen(buffer);
    while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = '\0';
    for (size_t i = 0; i < n; i++) buffer[i] = (char)tolower((unsigned char)buffer[i]);
}

// "score mate N" in moves (negative when Brixa is mated) or "score cp N".
void formatScore(char* buffer, size_t size, int score) {
    const int mate = mateInMoves(score);
    if (mate != 0) snprintf(buffer, size, "mate %d", mate);
    else snprintf(buffer, size, "cp %d", score);
}

// The score and the first move of the last info line of the best line.
int lastInfoScore = 0;
Move lastInfoMove = NULL_MOVE;

void printInfoLine(const ThinkingLine& line) {
    int score = line.score;
    if (engine.game.position.plyCount < RANDOM_SCORE_PLIES && score == 0) score = rand() % 5 - 2;
    if (line.rank <= 1) {
        lastInfoScore = score;
        lastInfoMove = line.length > 0 ? line.moves[0] : NULL_MOVE;
    }
    char variation[THINKING_BUFFER_SIZE] = "";
    size_t used = 0;
    for (int i = 0; i < line.length && used < (size_t)PV_TEXT_STOP; i++) {
        char text[MOVE_TEXT_SIZE];
        uciMoveText(text, line.moves[i]);
        used += (size_t)snprintf(variation + used, sizeof variation - used, " %s", text);
    }
    long long ms = line.elapsedMs;
    printf("info depth %d", line.depth);
    if (line.rank > 0) printf(" multipv %d", line.rank);
    printf(" time %lld nodes %lld", ms, line.nodes);
    if (line.nodes > 0 && ms > 0) printf(" nps %lld", (line.nodes * 1000 + ms / 2) / ms);
    char scoreText[32];
    formatScore(scoreText, sizeof scoreText, score);
    printf(" score %s", scoreText);
    if (line.tableHits >= 0) printf(" tbhits %lld", line.tableHits);
    if (used > 0) printf(" pv%s", variation);
    printf("\n");
    fflush(stdout);
}

// A UCI GUI takes only its protocol's lines: each line of a remark goes out
// as "info string", and blank lines are left out.
void printRemark(const char* text) {
    for (const char* start = text; *start;) {
        const char* end = strchr(start, '\n');
        if (!end) end = start + strlen(start);
        if (end > start) printf("info string %.*s\n", (int)(end - start), start);
        start = *end ? end + 1 : end;
    }
    fflush(stdout);
}

void printError(const char* text) {
    std::string remark = std::string("Unrecoverable error: ") + text + "\n";
    printRemark(remark.c_str());
}

// Whole words without blanks after them, unlike WinBoard's line.
void printMoveNumber(int number, int side, bool fromExternalBook) {
    printf("info string Movenr: %d %s%s\n", number, side == BLACK ? "(black)" : "(white)",
           fromExternalBook ? " from external book" : "");
    fflush(stdout);
}

// Pondering starts on, as the Ponder option announces: a GUI that trusts
// the default gets a ponder move.
void printStartLines() {
    uciPonder = true;
    printf("id name %s\n", productName);
    printf("id author Varnhold\n");
    printf("option name Hash type spin default %d min %d max %d\n", DEFAULT_HASH_MB, MIN_HASH_MB, MAX_HASH_MB);
    printf("option name NalimovPath type string default %s\n",
           tablebaseDirectory.empty() ? "c:\\tb" : tablebaseDirectory.c_str());
    printf("option name Ponder type check default true\n");
    printf("option name OwnBook type check default true\n");
    printf("option name MultiPV type spin default 1 min %d max %d\n", MIN_MULTI_PV, MAX_MULTI_PV);
    printf("option name Threads type spin default 1 min 1 max %d\n", MAX_SEARCH_THREADS);
    printf("option name BookFile type string default %s\n", bookFileName.c_str());
    printf("option name Clear Hash type button\n");
    printf("option name Move Overhead type spin default %d min 0 max %d\n", DEFAULT_MOVE_OVERHEAD_MS,
           MAX_MOVE_OVERHEAD_MS);
    if (syzygySupported()) {
        printf("option name SyzygyPath type string default %s\n", syzygyPath.empty() ? "<empty>" : syzygyPath.c_str());
        printf("option name SyzygyProbeDepth type spin default %d min 1 max %d\n", syzygyProbeDepth,
               MAX_SYZYGY_PROBE_DEPTH);
        printf("option name Syzygy50MoveRule type check default %s\n", syzygy50MoveRule ? "true" : "false");
        printf("option name SyzygyProbeLimit type spin default %d min 0 max %d\n", syzygyProbeLimit,
               MAX_SYZYGY_PIECES);
    }
    printf("option name UCI_LimitStrength type check default %s\n", levelLimited() ? "true" : "false");
    printf("option name UCI_Elo type spin default %d min %d max %d\n", levelOptionElo(), LEVEL_MIN_ELO,
           LEVEL_MAX_ELO);
    printf("uciok\n");
    fflush(stdout);
}

bool prefixIgnoringCase(const char* text, const char* prefix) {
    for (; *prefix; text++, prefix++)
        if (tolower((unsigned char)*text) != tolower((unsigned char)*prefix)) return false;
    return true;
}

bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
    return *a == *b;
}

// A spin option's value, within its range: a number too big for any
// integer is the maximum, a negative one or none the minimum.
int spinValue(const char* value, int min, int max) {
    while (*value == ' ') value++;
    if (*value == '+') value++;
    long long n = 0;
    for (; *value >= '0' && *value <= '9'; value++)
        if (n <= max) n = n * 10 + (*value - '0');
    if (n < min) return min;
    return n > max ? max : (int)n;
}

// A new external book, Brixa's own or a Polyglot book, read here and now
// (before the GUI's "isready" is answered, never in a search's time); the
// root search asks it afresh. Whether it is used, or why not, is said; an
// empty name is no book and says nothing.
void useBookFile(const char* name) {
    bookFileName = name;
    releaseExternalBook();
    engine.search->bookMisses = 0;
    const FileKind kind = fileKind(bookFileName);
    const bool used = openBookFile();
    if (!*name) return;
    if (used) {
        printf("info string External opening book (%s) used.\n", name);
    } else if (kind == FILE_MISSING) {
        printf("info string External opening book (%s) not found.\n", name);
    } else {
        const char* why = kind != FILE_REGULAR ? "it is no regular file" : bookFileProblem.c_str();
        printf("info string External opening book (%s) is no book%s%s.\n", name, *why ? ": " : "", why);
    }
    fflush(stdout);
}

// "setoption name <name> [value <value>]": names in any letter case, names
// the engine does not have are ignored.
}  // namespace

void setUciOption(const char* line) {
    const char* nameStart = line + strlen("setoption name");
    while (*nameStart == ' ') nameStart++;
    char name[64] = "";
    const char* value = "";
    const char* valueWord = nullptr;
    for (const char* s = nameStart; *s; s++)
        if (*s == ' ' && prefixIgnoringCase(s + 1, "value") && (s[6] == ' ' || s[6] == '\0')) {
            valueWord = s;
            break;
        }
    size_t nameLength = valueWord ? (size_t)(valueWord - nameStart) : strlen(nameStart);
    if (nameLength >= sizeof name) return;
    memcpy(name, nameStart, nameLength);
    name[nameLength] = '\0';
    while (nameLength > 0 && name[nameLength - 1] == ' ') name[--nameLength] = '\0';
    if (valueWord) {
        value = valueWord + 6;
        while (*value == ' ') value++;
    }
    if (equalsIgnoringCase(name, "Hash")) {
        int mb = spinValue(value, MIN_HASH_MB, MAX_HASH_MB);
        hashFree();
        hashSizeEntries = (uint32_t)mb * ENTRIES_PER_MB;
        hashAllocate();
    } else if (equalsIgnoringCase(name, "Threads")) {
        searchThreads = spinValue(value, 1, MAX_SEARCH_THREADS);
    } else if (equalsIgnoringCase(name, "MultiPV")) {
        engine.limits.multiPv = spinValue(value, MIN_MULTI_PV, MAX_MULTI_PV);
    } else if (equalsIgnoringCase(name, "NalimovPath")) {
        tablebaseDirectory = value;
        reportMessage("EGTB directory: %s\n", value);
        tablebaseInit(value);
    } else if (equalsIgnoringCase(name, "SyzygyPath")) {
        useSyzygyPath(value);
    } else if (equalsIgnoringCase(name, "SyzygyProbeDepth")) {
        syzygyProbeDepth = spinValue(value, 1, MAX_SYZYGY_PROBE_DEPTH);
    } else if (equalsIgnoringCase(name, "Syzygy50MoveRule")) {
        syzygy50MoveRule = equalsIgnoringCase(value, "true");
    } else if (equalsIgnoringCase(name, "SyzygyProbeLimit")) {
        syzygyProbeLimit = spinValue(value, 0, MAX_SYZYGY_PIECES);
    } else if (equalsIgnoringCase(name, "Ponder")) {
        uciPonder = equalsIgnoringCase(value, "true");
    } else if (equalsIgnoringCase(name, "Clear Hash")) {
        // The internal book lives in the table: it goes back in.
        clearSearchMemory(engine);
        if (booksInPlay) loadInternalBook();
    } else if (equalsIgnoringCase(name, "Move Overhead")) {
        moveOverheadMs = spinValue(value, 0, MAX_MOVE_OVERHEAD_MS);
    } else if (equalsIgnoringCase(name, "BookFile")) {
        useBookFile(value);
    } else if (equalsIgnoringCase(name, "UCI_LimitStrength")) {
        setLevelLimited(equalsIgnoringCase(value, "true"));
    } else if (equalsIgnoringCase(name, "UCI_Elo")) {
        setLevelOptionElo(spinValue(value, LEVEL_MIN_ELO, LEVEL_MAX_ELO));
    } else if (equalsIgnoringCase(name, "OwnBook")) {
        booksInPlay = equalsIgnoringCase(value, "true");
        // The internal book lives in the table: without books it goes.
        if (!booksInPlay) hashClear();
    }
}

namespace {

// Reads a FEN into p (board field, then the fields after the first blank);
// nullptr or the reason it cannot be played from.
const char* readFen(Position& p, const char* fen) {
    setUpPosition(p, false);
    const char* message = readFenBoard(p, fen);
    if (*message) return message;
    const char* blank = strchr(fen, ' ');
    if (!blank) return "Could not use finishPos";
    readFenFields(p, blank + 1, false);
    if (!playablePosition(p)) return "Illegal position";
    return nullptr;
}

// Rebuilds the piece sets and material from the board after moves made
// with makeMoveOnBoard.
void rebuildPieceSets(Position& p) {
    clearBitboards(p);
    for (int sq = 0; sq < 64; sq++) {
        if (p.board[sq] & BLACK_BIT) addBlackPiece(p, sq);
        else if (p.board[sq]) addWhitePiece(p, sq);
    }
    computeMaterial(p);
}

// The legal move of p that the text names, or 0. A pawn reaching the last
// rank needs its promotion letter.
Move legalMoveFor(Position& p, const char* token) {
    CoordinateMove typed;
    size_t length = strlen(token);
    if (length < 4 || length > 5 || token[2] == '-' || !parseCoordinateMove(token, typed)) return 0;
    if (length == 5 && typed.promotion == 0) return 0;
    MoveList moves;
    generateMoves(p, moves, false);
    for (int i = 0; i < moves.count; i++) {
        Move m = moves.entries[i].move;
        if (moveFrom(m) == typed.from && moveTo(m) == typed.to && (movePromotion(m) & 63) == (typed.promotion & 63))
            return m;
    }
    return 0;
}

// Plays the moves of a position line on p; a token that is no legal move
// there ends the list, and the position reached before it stays.
void playMoveList(Position& p, const char* moves) {
    char token[16];
    while (*moves) {
        while (*moves == ' ') moves++;
        if (!*moves) break;
        size_t n = strcspn(moves, " ");
        Move m = 0;
        if (n < sizeof token) {
            memcpy(token, moves, n);
            token[n] = '\0';
            m = legalMoveFor(p, token);
        }
        // A game longer than the record goes on with its recent part.
        keepRecentRecord(p);
        if (m == 0 || !makeMoveOnBoard(p, m)) {
            say("info string parsing uci move problem");
            break;
        }
        // The fifty-move count follows the game, for the draw rule.
        int piece = p.board[moveTo(m)] & 63;
        if (moveCaptured(m) || piece == PAWN || movePromotion(m)) p.reversiblePlies = 0;
        else p.reversiblePlies++;
        rebuildPieceSets(p);
        moves += n;
    }
}

// "position startpos|fen <fen> [moves ...]". A FEN that cannot be used is
// reported as "info string" and the previous position stays: ending the
// program would leave the GUI without its engine.
}  // namespace

void setUciPosition(const char* line) {
    Position scratch{};
    std::string fen;
    const char* movesAt = strstr(line, " moves");
    while (movesAt && movesAt[6] != ' ' && movesAt[6] != '\0') movesAt = strstr(movesAt + 1, " moves");
    if (startsWith(line, "position startpos")) {
        fen = START_FEN;
    } else if (startsWith(line, "position fen ")) {
        const char* start = line + strlen("position fen ");
        size_t n = movesAt && movesAt > start ? (size_t)(movesAt - start) : strlen(start);
        fen.assign(start, n);
    } else {
        return;
    }
    const char* message = readFen(scratch, fen.c_str());
    if (message) {
        printf("info string Error in fenstring: %s\n", message);
        fflush(stdout);
        return;
    }
    if (movesAt) playMoveList(scratch, movesAt + 6);
    setPosition(engine, scratch);
    engineColour = BLACK;
    updateOutOfOpening(*engine.search, engine.game.position);
}

// The search limits of a "go" line, read by words wherever they stand: the
// clock of the side to move, a fixed move time, a depth, a node count, a
// mate search, "infinite" and "ponder".
namespace {

// The moves after "searchmoves", up to the next word of the go line that is
// no move; those that are not legal in the game position are left out.
void readSearchMoves(const char* line) {
    Move moves[MAX_SEARCH_MOVES];
    int count = 0;
    const char* at = line;
    while ((at = strstr(at, "searchmoves")) && !((at == line || at[-1] == ' ') && (at[11] == ' ' || at[11] == '\0')))
        at++;
    if (at) {
        auto p = std::make_unique<Position>(engine.game.position);
        at += strlen("searchmoves");
        char token[16];
        for (;;) {
            while (*at == ' ') at++;
            const size_t n = strcspn(at, " ");
            if (n == 0 || n >= sizeof token) break;
            memcpy(token, at, n);
            token[n] = '\0';
            CoordinateMove typed;
            if (n < 4 || n > 5 || !parseCoordinateMove(token, typed)) break;
            const Move m = legalMoveFor(*p, token);
            if (m != 0 && count < MAX_SEARCH_MOVES) moves[count++] = m;
            at += n;
        }
        // None of them legal: the search has every move.
    }
    restrictRootMoves(engine, moves, count);
}

}  // namespace

GoRequest readGoLine(const char* line) {
    GoLine go = parseGoLine(line);
    readSearchMoves(line);
    const Position& p = engine.game.position;
    GoBudget budget = goBudget(go, p.sideToMove, gamePlies(p), timeFactor, moveOverheadMs);
    engine.limits.timeLimit = budget.timeLimit;
    engine.limits.clockCheckInterval = budget.clockCheckInterval;
    engine.limits.maxPlies = budget.maxPlies;
    engine.limits.nodeLimit = budget.nodeLimit;
    engine.limits.pondering = go.ponder;
    engine.limits.searchOnlyMove = go.infinite;
    // An infinite search is analysis, which a level never weakens.
    engine.limits.strength = go.infinite ? FULL_STRENGTH : levelElo;
    engineColour = p.sideToMove;
    return GoRequest{go.infinite, go.ponder};
}

bool uciLineEndsSearch(const char* line) {
    return strcmp(line, "stop") == 0 || strcmp(line, "ucinewgame") == 0 || startsWith(line, "setoption name") ||
           startsWith(line, "position startpos") || startsWith(line, "position fen") || startsWith(line, "go");
}

namespace {

[[noreturn]] void quit() {
    releaseEngineResources();
    exit(0);
}

// A new game: the start position, the table cleared and, while the books
// are in play, the internal book entered into it.
void startGame() {
    newGame();
    if (!booksInPlay) hashClear();
}

// Command step: handles lines until a "go" and returns what it asked for.
// "isready" only answers: a GUI may ask at any time, and the game and the
// table stay; "ucinewgame" is where a GUI marks a new game.
GoRequest commandStep() {
    for (;;) {
        const char* line = readUciLine();
        if (isBlankLine(line)) continue;
        if (strcmp(line, "isready") == 0) {
            say("readyok");
        } else if (strcmp(line, "ucinewgame") == 0) {
            startGame();
        } else if (strcmp(line, "quit") == 0) {
            quit();
        } else if (startsWith(line, "setoption name")) {
            setUciOption(line);
            engine.limits.ponderHit = false;
        } else if (startsWith(line, "position startpos") || startsWith(line, "position fen")) {
            setUciPosition(line);
        } else if (startsWith(line, "go")) {
            return readGoLine(line);
        } else {
            engine.limits.ponderHit = startsWith(line, "ponderhit");
        }
    }
}

// "go infinite" and "go ponder" end only when the GUI says so: a search that
// finished by itself keeps its move until "stop" or "ponderhit", or a line
// that changes the game or the engine, which is taken up afterwards.
void waitForRelease() {
    while (!searchReleased) {
        const char* line = readUciLine();
        if (strcmp(line, "isready") == 0) say("readyok");
        else if (strcmp(line, "quit") == 0) quit();
        else if (strcmp(line, "stop") == 0 || strcmp(line, "ponderhit") == 0) searchReleased = true;
        else if (uciLineEndsSearch(line)) {
            pendingLine = line;
            linePending = true;
            searchReleased = true;
        }
    }
}

bool hasLegalMove(const Position& game) {
    Position p = game;
    MoveList moves;
    generateMoves(p, moves, false);
    return moves.count > 0;
}

void answerGo(const GoRequest& go) {
    searchReleased = false;
    engine.limits.ponderHit = false;
    lastInfoScore = 0;
    lastInfoMove = NULL_MOVE;
    char text[MOVE_TEXT_SIZE];
    if (!hasLegalMove(engine.game.position)) {
        if (go.infinite || go.ponder) waitForRelease();
        engine.limits.pondering = false;
        restrictRootMoves(engine, nullptr, 0);
        say("bestmove 0000");
        return;
    }
    engine.search->iterationDepth = 0;
    // The position is the GUI's: the search leaves it as "position" set it,
    // without the move it chooses.
    engine.limits.stop = false;
    think(engine);
    if ((go.infinite || go.ponder) && !searchReleased) waitForRelease();
    engine.limits.pondering = false;
    // The last line again, so that the GUI has it with the move (as the
    // first of several lines when there are several). A level may play
    // another line than the best: that line then comes with its own score.
    Move best = engine.search->pvLength[0] > 0 ? engine.search->pv[0][0] : engine.search->rootBestMove;
    const int score = best == lastInfoMove ? lastInfoScore : engine.search->lastScore;
    engine.search->multiPvRank = engine.limits.multiPv > 1 ? 1 : 0;
    thinkingOutput(*engine.search, score, false);
    engine.search->multiPvRank = 0;
    uciMoveText(text, best);
    printf("bestmove %s", text);
    const Move reply = uciPonder ? expectedReply(engine, best) : NULL_MOVE;
    if (reply != NULL_MOVE) {
        uciMoveText(text, reply);
        printf(" ponder %s", text);
    }
    printf("\n");
    fflush(stdout);
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
    engine.limits.nodeLimit = 0;
    engine.limits.strength = FULL_STRENGTH;
    engine.limits.searchOnlyMove = false;
    restrictRootMoves(engine, nullptr, 0);
}

}  // namespace

void installUciReporter() {
    Reporter r = {};
    r.message = printRemark;
    r.error = printError;
    r.thinking = printInfoLine;
    r.moveNumber = printMoveNumber;
    reporter = r;
}

void runUciLoop() {
    installUciReporter();
    // A "go" before any "position" searches the start position; a GUI that
    // sends no "ucinewgame" still has the book.
    startGame();
    printStartLines();
    for (;;) answerGo(commandStep());
}
