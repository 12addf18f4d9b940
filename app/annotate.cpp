#include "app/annotate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/evalgraph.h"
#include "book/book.h"
#include "engine/bitboard.h"
#include "engine/game.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/report.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "notation/movetext.h"
#include "notation/pgn.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/ordertables.h"
#include "search/search.h"
#include "search/transposition.h"

namespace {

// Standard output carries the annotated games: remarks and the readers'
// errors go to standard error.
void remarkToStandardError(const char* text) {
    fputs(text, stderr);
    fflush(stderr);
}
void errorToStandardError(const char* text) {
    fprintf(stderr, "Unrecoverable error: %s\n", text);
    fflush(stderr);
}

constexpr double DEFAULT_SECONDS = 1.0;
// The longest budget per position: a day.
constexpr double MAX_SECONDS = 86400.0;
constexpr int ANNOTATE_HASH_MB = 64;
// The budget is timeLimit * timeFactor centiseconds: the factor is 1 here.
constexpr float ANNOTATE_TIME_FACTOR = 1.0f;
constexpr double CENTISECONDS_PER_SECOND = 100.0;
constexpr int ONE_PLY = 8;
constexpr int PAWN = 100;
// Centipawns a move loses against the engine's choice: from the first a
// mistake ($2), from the second a blunder ($4).
constexpr int MISTAKE_LOSS = 100;
constexpr int BLUNDER_LOSS = 300;
constexpr int NAG_MISTAKE = 2;
constexpr int NAG_BLUNDER = 4;
// Half-moves of the engine's line shown as a variation.
constexpr int VARIATION_PLIES = 8;
// Movetext lines stay within this many characters.
constexpr size_t PGN_LINE_WIDTH = 79;

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The value of a tag in the game's text, or "".
std::string tagValue(const std::string& tags, const char* name) {
    std::string key = std::string("[") + name + " \"";
    size_t at = tags.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    size_t end = tags.find('"', at);
    return end == std::string::npos ? "" : tags.substr(at, end - at);
}

bool isResultToken(const std::string& s) { return s == "1-0" || s == "0-1" || s == "1/2-1/2" || s == "*"; }

// The result that ends a game's moves, "*" when none does.
std::string lastResultToken(const std::string& text) {
    std::istringstream words(text);
    std::string result = "*";
    for (std::string word; words >> word;)
        if (isResultToken(word)) result = word;
    return result;
}

// What the engine made of one position of the game: before each move, and
// the final position.
struct Judgement {
    bool book = false;
    bool scored = false;
    int score = 0;  // the side to move's view
    int depth = 0;
    Move best = NULL_MOVE;
    std::vector<Move> line;
    // A game over on the board: "mate", "stalemate"; else nullptr.
    const char* ending = nullptr;
};

struct PgnGame {
    int number = 0;
    std::string tags;    // the tag lines as they stood
    std::string result;  // "1-0", "0-1", "1/2-1/2" or "*"
    std::unique_ptr<Position> start;
    std::vector<Move> moves;
    std::vector<Judgement> judged;  // one more than moves
};

// The loader reads from a file: the game's text goes through one in the
// temporary folder. "" or the loader's message.
std::string loadGameText(const std::string& text, Game& g, int number) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::temp_directory_path(error);
    if (error) path = ".";
    path /= "brixa-annotate-" + std::to_string(tickCount()) + "-" + std::to_string(number) + ".pgn";
    {
        std::ofstream out(path, std::ios::binary);
        // The loader wants the Event tag first; a game may begin with another.
        if (text.rfind("[Event ", 0) != 0) out << "[Event \"?\"]\n";
        out << text << "\n";
        if (!out) return "Cannot write a temporary file in " + path.parent_path().string();
    }
    FILE* f = fopen(path.string().c_str(), "rb");
    if (!f) return "Cannot read a temporary file in " + path.parent_path().string();
    setUpPosition(g.position, true);
    clearGameStartPosition(g);
    std::string message = loadGameFromStream(g, f);
    fclose(f);
    fs::remove(path, error);
    return message;
}

bool inInternalBook(Position& p, const MoveList& legal) {
    const HashEntry e = hashProbe(p);
    if (!hashEntryHolds(e, p.hashKey) || hashEntryDepth(e) != HASH_BOOK_DEPTH) return false;
    for (int i = 0; i < legal.count; i++)
        if (legal.entries[i].move == hashEntryMove(e)) return true;
    return false;
}

bool inExternalBook(Position& p) {
    Move m;
    return fileKind(bookFileName) == FILE_REGULAR && externalBookRootMove(p, m);
}

bool isLegal(Position& p, Move m) {
    MoveList legal;
    generateMoves(p, legal, false);
    for (int i = 0; i < legal.count; i++)
        if (legal.entries[i].move == m) return true;
    return false;
}

std::string sanOf(Position& p, Move m) {
    char text[MOVE_TEXT_SIZE];
    sanForFile(p, m, text);
    return trimmed(text);
}

// "+0.35/12", "-M3/9": the score from White's side and the depth.
std::string scoreComment(const Judgement& j, int sideToMove) {
    if (j.ending) return std::string("{") + j.ending + "}";
    int s = sideToMove == WHITE ? j.score : -j.score;
    char text[32];
    if (s > MATE_THRESHOLD) snprintf(text, sizeof text, "{+M%d/%d}", (MATE_VALUE - s + 1) / 2, j.depth);
    else if (s < -MATE_THRESHOLD) snprintf(text, sizeof text, "{-M%d/%d}", (MATE_VALUE + s + 1) / 2, j.depth);
    else snprintf(text, sizeof text, "{%+.2f/%d}", s / (double)PAWN, j.depth);
    return text;
}

int whiteScore(const Judgement& j, int sideToMove) { return sideToMove == WHITE ? j.score : -j.score; }

// Searches p for the set time with the engine door.
Judgement searchPosition(const Position& p, double seconds) {
    Judgement j;
    Position probe = p;
    MoveList legal;
    generateMoves(probe, legal, false);
    j.scored = true;
    if (legal.count == 0) {
        const bool mated = sideToMoveInCheck(probe);
        j.score = mated ? -MATE_VALUE : 0;
        j.ending = mated ? "mate" : "stalemate";
        return j;
    }
    if (insufficientMaterial(probe)) return j;
    replacePosition(engine, p);
    engine.game.result = GAME_ON;
    engine.limits.stop = false;
    engine.limits.timeLimit = (float)(seconds * CENTISECONDS_PER_SECOND / ANNOTATE_TIME_FACTOR);
    think(engine);
    const SearchContext& ctx = *engine.search;
    j.score = ctx.lastScore;
    // A stopped iteration did not complete.
    j.depth = ctx.iterationDepth / ONE_PLY - (engine.limits.stop ? 1 : 0);
    if (j.depth < 1) j.depth = 1;
    j.best = ctx.rootBestMove;
    for (int i = 0; i < ctx.pvLength[0] && i < VARIATION_PLIES; i++) j.line.push_back(ctx.pv[0][i]);
    return j;
}

// Appends the words of the movetext, wrapping the lines.
struct MoveText {
    std::string text;
    size_t lineLength = 0;
    void add(const std::string& word) {
        if (lineLength > 0 && lineLength + 1 + word.size() > PGN_LINE_WIDTH) {
            text += "\n";
            lineLength = 0;
        }
        if (lineLength > 0) {
            text += " ";
            lineLength++;
        }
        text += word;
        lineLength += word.size();
    }
};

std::string moveNumberWord(const Position& p, bool afterInterruption) {
    if (p.sideToMove == WHITE) return std::to_string(p.fullmoveNumber) + ".";
    return afterInterruption ? std::to_string(p.fullmoveNumber) + "..." : "";
}

// The engine's line from p as a variation, its score at the end.
std::string variationText(const Position& p, const Judgement& j) {
    auto replay = std::make_unique<Position>(p);
    std::string text = "(";
    bool first = true;
    for (Move m : j.line) {
        if (!isLegal(*replay, m)) break;
        std::string number = moveNumberWord(*replay, first);
        if (!number.empty()) text += (first ? "" : " ") + number + " ";
        else text += " ";
        text += sanOf(*replay, m);
        playGameMove(*replay, m, CALLER_CONSOLE);
        first = false;
    }
    return text + " " + scoreComment(j, p.sideToMove) + ")";
}

void printProgress(int game, int games, const Position& p, double secondsLeft) {
    fprintf(stderr, "game %d of %d, move %d%s, about %.0f s left\n", game, games, p.fullmoveNumber,
            p.sideToMove == WHITE ? "" : "...", secondsLeft);
    fflush(stderr);
}

std::string annotatedGame(PgnGame& g, std::vector<GraphPoint>& points) {
    std::string out = g.tags;
    if (out.find("[Annotator ") == std::string::npos)
        out += std::string("[Annotator \"") + productName + "\"]\n";
    out += "\n";
    MoveText words;
    auto p = std::make_unique<Position>(*g.start);
    bool interrupted = true;
    for (size_t i = 0; i < g.moves.size(); i++) {
        const Judgement& before = g.judged[i];
        const Judgement& after = g.judged[i + 1];
        const Move m = g.moves[i];
        std::string number = moveNumberWord(*p, interrupted);
        if (!number.empty()) words.add(number);
        words.add(sanOf(*p, m));
        interrupted = false;
        GraphPoint point{(int)i, 0, before.book, false};
        int nag = 0;
        if (before.scored && after.scored && !before.book && !after.book && m != before.best &&
            before.best != NULL_MOVE) {
            // The mover's view: what the engine's choice keeps against what
            // the move played leaves.
            int loss = before.score + after.score;
            nag = loss >= BLUNDER_LOSS ? NAG_BLUNDER : loss >= MISTAKE_LOSS ? NAG_MISTAKE : 0;
        }
        auto next = std::make_unique<Position>(*p);
        playGameMove(*next, m, CALLER_CONSOLE);
        if (nag) {
            char glyph[8];
            snprintf(glyph, sizeof glyph, "$%d", nag);
            words.add(glyph);
            point.blunder = true;
            interrupted = true;
        }
        if (before.book) {
            words.add("{book}");
            interrupted = true;
        } else if (after.scored && !after.book) {
            words.add(scoreComment(after, next->sideToMove));
            point.score = whiteScore(after, next->sideToMove);
            interrupted = true;
        }
        if (nag) {
            std::string variation = variationText(*p, before);
            std::istringstream split(variation);
            for (std::string word; split >> word;) words.add(word);
        }
        points.push_back(point);
        p = std::move(next);
    }
    words.add(g.result);
    return out + words.text + "\n\n";
}

int usage() {
    fprintf(stderr, "Usage: brixa annotate GAME.pgn [SECONDS] [-o OUT.pgn] [-graph DIR]\n");
    return 2;
}

}  // namespace

bool parseAnnotateArguments(int argc, const char* const* argv, AnnotateOptions& options) {
    if (argc < 3) return false;
    options.input = argv[2];
    options.seconds = DEFAULT_SECONDS;
    options.output.clear();
    options.graphFolder.clear();
    bool secondsGiven = false;
    for (int i = 3; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "-o" || a == "-graph") && i + 1 < argc && argv[i + 1][0] != '\0') {
            (a == "-o" ? options.output : options.graphFolder) = argv[++i];
            continue;
        }
        char* end = nullptr;
        double s = strtod(argv[i], &end);
        if (secondsGiven || end == argv[i] || *end != '\0' || !(s > 0.0) || s > MAX_SECONDS) return false;
        options.seconds = s;
        secondsGiven = true;
    }
    return !options.input.empty();
}

std::vector<std::string> splitPgnGames(const std::string& text) {
    std::vector<std::string> games;
    std::string current;
    bool inMoves = false;
    bool inComment = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trimmed(line);
        // A tag line after the moves begins the next game; a "[" inside a
        // comment is no tag.
        bool tag = !inComment && !t.empty() && t[0] == '[';
        if (tag && inMoves) {
            games.push_back(current);
            current.clear();
            inMoves = false;
        }
        if (tag || !current.empty()) {
            if (!tag && !t.empty()) inMoves = true;
            current += line + "\n";
        }
        for (char c : line) {
            if (c == '{') inComment = true;
            else if (c == '}') inComment = false;
        }
    }
    if (!trimmed(current).empty()) games.push_back(current);
    return games;
}

int runAnnotate(const AnnotateOptions& options) {
    std::ifstream in(options.input, std::ios::binary);
    if (!in) {
        fprintf(stderr, "Cannot open %s\n", options.input.c_str());
        return 2;
    }
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    if (trimmed(text).empty()) {
        fprintf(stderr, "%s is empty: no game to annotate\n", options.input.c_str());
        return 2;
    }
    std::vector<std::string> texts = splitPgnGames(text);
    std::string start = trimmed(text);
    // A UTF-8 byte-order mark may stand before the first tag.
    if (start.rfind("\xEF\xBB\xBF", 0) == 0) start = trimmed(start.substr(3));
    if (texts.empty() || start[0] != '[') {
        fprintf(stderr, "%s is not a PGN file: a game begins with tags such as [Event \"...\"]\n",
                options.input.c_str());
        return 2;
    }

    reporter = Reporter{};
    reporter.message = remarkToStandardError;
    reporter.error = errorToStandardError;
    randomMode = false;
    windowMode = false;
    analyzeMode = true;
    booksInPlay = false;
    timeFactor = ANNOTATE_TIME_FACTOR;
    initEvaluation();
    hashSizeEntries = ANNOTATE_HASH_MB * HASH_ENTRIES_PER_MB;
    hashAllocate();
    // rand() unseeded enters the book's lines in the same order every run,
    // so that the same positions are book.
    loadInternalBook();

    // Every game is read, and its book positions found, before any search
    // overwrites the book's entries in the table.
    std::vector<PgnGame> games;
    int unreadable = 0;
    for (size_t i = 0; i < texts.size(); i++) {
        const int number = (int)i + 1;
        auto game = std::make_unique<Game>();
        std::string message = loadGameText(texts[i], *game, number);
        if (!message.empty()) {
            const Position& reached = game->position;
            int plies = reached.plyCount - (game->start ? game->start->plyCount : 0);
            fprintf(stderr, "Game %d: %s (after %d half-moves): not annotated\n", number, message.c_str(), plies);
            unreadable++;
            continue;
        }
        PgnGame g;
        g.number = number;
        std::string tags;
        std::istringstream lines(texts[i]);
        for (std::string line; std::getline(lines, line);) {
            std::string t = trimmed(line);
            if (t.empty() || t[0] != '[') break;
            tags += t + "\n";
        }
        g.tags = tags;
        g.result = tagValue(tags, "Result");
        if (!isResultToken(g.result)) g.result = lastResultToken(texts[i]);
        if (game->start) {
            g.start = std::make_unique<Position>(*game->start);
        } else {
            g.start = std::make_unique<Position>();
            setUpPosition(*g.start, true);
        }
        for (int k = g.start->plyCount; k < game->position.plyCount; k++) g.moves.push_back(game->position.moveHistory[k]);
        auto p = std::make_unique<Position>(*g.start);
        g.judged.resize(g.moves.size() + 1);
        for (size_t k = 0; k <= g.moves.size(); k++) {
            MoveList legal;
            generateMoves(*p, legal, false);
            g.judged[k].book = legal.count > 0 && (inInternalBook(*p, legal) || inExternalBook(*p));
            if (k < g.moves.size()) playGameMove(*p, g.moves[k], CALLER_CONSOLE);
        }
        games.push_back(std::move(g));
    }
    if (games.empty()) {
        fprintf(stderr, "%s: no game could be read\n", options.input.c_str());
        return 2;
    }

    FILE* out = stdout;
    if (!options.output.empty()) {
        out = fopen(options.output.c_str(), "w");
        if (!out) {
            fprintf(stderr, "Cannot open output file %s\n", options.output.c_str());
            return 2;
        }
    }
    if (!options.graphFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.graphFolder, error);
    }

    int toSearch = 0;
    for (const PgnGame& g : games)
        for (const Judgement& j : g.judged) toSearch += j.book ? 0 : 1;
    bool written = true;
    for (size_t gi = 0; gi < games.size(); gi++) {
        PgnGame& g = games[gi];
        newGame(engine, true);
        hashClear();
        auto p = std::make_unique<Position>(*g.start);
        for (size_t k = 0; k < g.judged.size(); k++) {
            if (!g.judged[k].book) {
                printProgress((int)gi + 1, (int)games.size(), *p, toSearch * options.seconds);
                bool book = g.judged[k].book;
                g.judged[k] = searchPosition(*p, options.seconds);
                g.judged[k].book = book;
                toSearch--;
            }
            if (k < g.moves.size()) playGameMove(*p, g.moves[k], CALLER_CONSOLE);
        }
        std::vector<GraphPoint> points;
        std::string pgn = annotatedGame(g, points);
        written = fputs(pgn.c_str(), out) >= 0 && written;
        fflush(out);
        if (!options.graphFolder.empty()) {
            std::string title = tagValue(g.tags, "White") + " - " + tagValue(g.tags, "Black");
            std::string date = tagValue(g.tags, "Date");
            if (!date.empty()) title += " (" + date + ")";
            std::string svg = evaluationGraphSvg(title, g.start->fullmoveNumber, g.start->sideToMove != WHITE, points);
            std::filesystem::path file = std::filesystem::path(options.graphFolder) /
                                         ("game-" + std::to_string(g.number) + ".svg");
            std::ofstream graph(file, std::ios::binary);
            graph << svg;
            if (!graph) {
                fprintf(stderr, "Cannot write %s\n", file.string().c_str());
                written = false;
            }
        }
    }
    if (out != stdout) written = fclose(out) == 0 && written;
    hashFree();
    fprintf(stderr, "%d of %d games annotated\n", (int)games.size(), (int)texts.size());
    if (!written) {
        fprintf(stderr, "Cannot write the annotated games\n");
        return 2;
    }
    return unreadable > 0 ? 1 : 0;
}

int annotateCommand(int argc, const char* const* argv) {
    AnnotateOptions options;
    if (!parseAnnotateArguments(argc, argv, options)) return usage();
    return runAnnotate(options);
}
