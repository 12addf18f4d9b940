#include "app/annotate.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "app/evalgraph.h"
#include "book/book.h"
#include "egtb/syzygy.h"
#include "engine/bitboard.h"
#include "engine/game.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "engine/report.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "notation/config.h"
#include "notation/movetext.h"
#include "notation/pgn.h"
#include "notation/pgnreader.h"
#include "search/driver.h"
#include "search/engine.h"
#include "platform/platform.h"
#include "search/ordertables.h"
#include "search/search.h"
#include "search/transposition.h"

namespace fs = std::filesystem;

namespace {

// Standard output may carry the annotated games: remarks go to standard
// error, each on its own line.
void remarkToStandardError(const char* text) {
    const size_t length = strlen(text);
    fputs(text, stderr);
    if (length == 0 || text[length - 1] != '\n') fputc('\n', stderr);
    fflush(stderr);
}

// The SAN reader's complaints about a move are not shown: the game's own
// message says which move could not be read.
void ignoreError(const char*) {}

constexpr double DEFAULT_SECONDS = 1.0;
// The longest budget per position: a day.
constexpr double MAX_SECONDS = 86400.0;
constexpr int ANNOTATE_HASH_MB = 64;
constexpr int LOG2_ANNOTATE_HASH_MB = 6;
// Searches to this depth fit a table of 1 MB; each ply more doubles it.
constexpr int SMALL_TABLE_DEPTH = 4;
// Entries a node limit asks for, per node.
constexpr long long NODE_LIMIT_TABLE_ROOM = 2;
constexpr long long MAX_NODES = 1000000000000LL;
constexpr long long MAX_GAME_NUMBER = 1000000000000LL;
constexpr int MAX_JOBS = 64;
// A worker's frames: "T game bytes" and the text, "E game positions" at
// the end of an annotated game, "U game bytes" and the message of a game
// that could not be read.
constexpr char FRAME_TEXT = 'T';
constexpr char FRAME_END = 'E';
constexpr char FRAME_UNREADABLE = 'U';
constexpr int FRAME_HEADER_SIZE = 64;
// A search with a depth or a node count and no seconds has no clock.
constexpr float NO_TIME_LIMIT = 1e25f;
// A node limit is looked at this many times over its count, and at least
// every INITIAL_CLOCK_CHECK_INTERVAL nodes.
constexpr long long NODE_LIMIT_LOOKS = 100;
constexpr double MS_PER_SECOND = 1000.0;
constexpr long long SECONDS_PER_MINUTE = 60;
constexpr long long SECONDS_PER_HOUR = 3600;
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
// Forced moves played through before a position is searched as it is (a
// line of only moves never ends only where both kings shuffle).
constexpr int MAX_FORCED_PLIES = 64;
// The judgements a player gives with glyphs: $1 good ... $6 dubious.
constexpr int FIRST_JUDGEMENT_GLYPH = 1;
constexpr int LAST_JUDGEMENT_GLYPH = 6;
// Movetext lines stay within this many characters.
constexpr size_t PGN_LINE_WIDTH = 79;
// The movetext goes to the output in pieces of about this size.
constexpr size_t OUTPUT_CHUNK_BYTES = 1 << 16;
// Added to the output's name for the file written until the run is done.
const char* const PARTIAL_SUFFIX = ".part";
// Added to the output's name for the lock of the run that writes it.
const char* const LOCK_SUFFIX = ".lock";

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
    // The Syzygy tables know the position: their verdict for the side to
    // move.
    bool table = false;
    SyzygyWdl wdl = SYZYGY_DRAW;
};

// The positions of the internal book: the keys before its moves, sorted.
struct BookKeys {
    std::vector<uint64_t> keys;
};
// playInternalBook hands its moves to a plain function: the keys being
// collected while it runs.
BookKeys* collecting = nullptr;
void collectBookKey(const Position& p, Move) { collecting->keys.push_back(p.hashKey); }

void collectInternalBook(BookKeys& book) {
    collecting = &book;
    playInternalBook(collectBookKey);
    collecting = nullptr;
    std::sort(book.keys.begin(), book.keys.end());
}

bool inBook(const BookKeys& book, Position& p) {
    if (std::binary_search(book.keys.begin(), book.keys.end(), p.hashKey)) return true;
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

bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The SAN of m, a legal move of p, with "+" for a check and "#" for mate.
std::string sanWithCheck(Position& p, Move m) {
    char text[MOVE_TEXT_SIZE];
    sanForFile(p, m, text);
    std::string san = trimmed(text);
    auto after = std::make_unique<Position>(p);
    playGameMove(*after, m, CALLER_CONSOLE);
    if (sideToMoveInCheck(*after)) {
        MoveList replies;
        generateMoves(*after, replies, false);
        san += replies.count == 0 ? "#" : "+";
    }
    return san;
}

// The Syzygy tables' verdict from White's side: "White wins (tablebase)".
std::string tableVerdict(const Judgement& j, int sideToMove) {
    const int white = sideToMove == WHITE ? j.wdl : -j.wdl;
    switch (white) {
    case SYZYGY_WIN: return "White wins (tablebase)";
    case SYZYGY_LOSS: return "Black wins (tablebase)";
    case SYZYGY_CURSED_WIN: return "White wins, but a draw by the fifty-move rule (tablebase)";
    case SYZYGY_BLESSED_LOSS: return "Black wins, but a draw by the fifty-move rule (tablebase)";
    default: return "draw (tablebase)";
    }
}

// "+0.35/12", "-M3/9": the score from White's side and the depth; the
// tables' verdict where they know the position and the search found no
// mate.
std::string scoreComment(const Judgement& j, int sideToMove) {
    if (j.ending) return j.ending;
    if (j.table && mateInMoves(j.score) == 0) return tableVerdict(j, sideToMove);
    int s = sideToMove == WHITE ? j.score : -j.score;
    char text[32];
    if (s > MATE_THRESHOLD) snprintf(text, sizeof text, "+M%d/%d", (MATE_VALUE - s + 1) / 2, j.depth);
    else if (s < -MATE_THRESHOLD) snprintf(text, sizeof text, "-M%d/%d", (MATE_VALUE + s + 1) / 2, j.depth);
    else snprintf(text, sizeof text, "%+.2f/%d", s / (double)PAWN, j.depth);
    return text;
}

int whiteScore(const Judgement& j, int sideToMove) { return sideToMove == WHITE ? j.score : -j.score; }

// Searches p within the options' limits with the engine door. A position
// with one legal move is judged by the search after that move: the search
// answers such a position at once, from one ply.
Judgement searchPosition(const Position& p, const AnnotateOptions& options, int forcedPlies = 0) {
    Judgement j;
    auto probe = std::make_unique<Position>(p);
    MoveList legal;
    generateMoves(*probe, legal, false);
    j.scored = true;
    if (legal.count == 0) {
        const bool mated = sideToMoveInCheck(*probe);
        j.score = mated ? -MATE_VALUE : 0;
        j.ending = mated ? "mate" : "stalemate";
        return j;
    }
    if (insufficientMaterial(*probe)) return j;
    int dtz = 0;
    j.table = syzygyProbeDtz(*probe, j.wdl, dtz);
    if (legal.count == 1 && forcedPlies < MAX_FORCED_PLIES) {
        const Move only = legal.entries[0].move;
        keepRecentRecord(*probe);
        playGameMove(*probe, only, CALLER_CONSOLE);
        const Judgement reply = searchPosition(*probe, options, forcedPlies + 1);
        // A mate is one ply further away from here.
        j.score = -reply.score;
        if (j.score > MATE_THRESHOLD) j.score--;
        else if (j.score < -MATE_THRESHOLD) j.score++;
        j.depth = reply.depth;
        j.best = only;
        j.line.push_back(only);
        for (Move m : reply.line)
            if (j.line.size() < (size_t)VARIATION_PLIES) j.line.push_back(m);
        return j;
    }
    replacePosition(engine, p);
    engine.game.result = GAME_ON;
    SearchLimits& limits = engine.limits;
    limits.stop = false;
    const bool clocked = options.secondsGiven || (options.depth == 0 && options.nodes == 0);
    limits.timeLimit = clocked ? (float)(options.seconds * CENTISECONDS_PER_SECOND / ANNOTATE_TIME_FACTOR) : NO_TIME_LIMIT;
    limits.maxPlies = options.depth > 0 ? options.depth : MAX_ITERATION_PLIES;
    limits.nodeLimit = options.nodes;
    limits.clockCheckInterval =
        (int)std::clamp<long long>(options.nodes / NODE_LIMIT_LOOKS, 1, INITIAL_CLOCK_CHECK_INTERVAL);
    if (options.nodes == 0) limits.clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    // The polls fall on the same nodes in every run, wherever the game
    // stands in the file: a node limit stops the same search the same way.
    engine.search->pollCounter = 0;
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

// Where the annotated games go: standard output, the named file itself
// (a device or a pipe), or a partial file beside it that replaces it when
// the run is done, so that neither an interrupted run nor a failed write
// leaves a broken file under the output's name. An interrupted run's
// partial file is where -resume goes on.
struct Output {
    std::string name;     // as the user named it, "" for standard output
    std::string partial;  // the file written, "" when writing to name itself
    FILE* file = nullptr;
    bool failed = false;
    int error = 0;
    // Complete games found in the output that a resumed run goes on from.
    long long resumedGames = 0;
    // A worker frames the text of this game; 0 for plain text.
    long long framedGame = 0;
    // Held while a run writes the named file.
    FileLock lock;
};

// A worker's frame header and its bytes.
void writeFrame(Output& out, char kind, long long game, long long count, const std::string& text) {
    if (out.failed) return;
    char header[FRAME_HEADER_SIZE];
    const int n = snprintf(header, sizeof header, "%c %lld %lld\n", kind, game, count);
    if (fwrite(header, 1, (size_t)n, out.file) != (size_t)n ||
        fwrite(text.data(), 1, text.size(), out.file) != text.size() || fflush(out.file) != 0) {
        out.failed = true;
        out.error = errno;
    }
}

void writeOutput(Output& out, const std::string& text) {
    if (out.failed) return;
    if (out.framedGame > 0) {
        writeFrame(out, FRAME_TEXT, out.framedGame, (long long)text.size(), text);
        return;
    }
    errno = 0;
    if (fwrite(text.data(), 1, text.size(), out.file) != text.size() || fflush(out.file) != 0) {
        out.failed = true;
        out.error = errno;
    }
}

// Calls f(word, length) for each blank-separated word of s[from, to).
template <typename F>
void forEachWord(const std::string& s, size_t from, size_t to, F f) {
    size_t at = from;
    for (;;) {
        while (at < to && isBlankChar(s[at])) at++;
        if (at >= to) return;
        size_t end = at;
        while (end < to && !isBlankChar(s[end])) end++;
        f(s.data() + at, end - at);
        at = end;
    }
}

// Appends the words of the movetext, wrapping the lines, and hands the
// text to the output as it grows: a game's text is never held whole. A
// word that begins with "%" or "[" never starts a line: there it would
// read as an escape or a tag.
struct MoveText {
    explicit MoveText(Output& output) : out(output) {}
    Output& out;
    std::string text;
    size_t lineLength = 0;
    void add(const char* word, size_t length) {
        if (length == 0) return;
        const bool mayBreak = word[0] != '%' && word[0] != '[';
        if (lineLength > 0 && lineLength + 1 + length > PGN_LINE_WIDTH && mayBreak) {
            text += '\n';
            lineLength = 0;
        }
        if (lineLength > 0) {
            text += ' ';
            lineLength++;
        }
        text.append(word, length);
        lineLength += length;
        if (text.size() >= OUTPUT_CHUNK_BYTES) flush();
    }
    void add(const std::string& word) { add(word.data(), word.size()); }
    void flush() {
        writeOutput(out, text);
        text.clear();
    }
    // A variation word by word.
    void addWords(const std::string& note) {
        forEachWord(note, 0, note.size(), [&](const char* word, size_t length) { add(word, length); });
    }
};

// The words of the comments after one move, written as one comment: the
// first word gets the "{", the last the "}". One word is held back to
// learn which is the last.
struct CommentWords {
    explicit CommentWords(MoveText& text) : words(text) {}
    MoveText& words;
    std::string held;
    bool any = false;
    void push(const char* word, size_t length) {
        if (any) words.add(held);
        held.clear();
        if (!any) held += '{';
        held.append(word, length);
        any = true;
    }
    void separate() {
        if (any) held += ';';
    }
    void finish() {
        if (!any) return;
        held += '}';
        words.add(held);
    }
};

// What follows a move, in the order that strict readers take: its glyphs,
// one comment and its variations; the player's own first, the engine's
// after them. The player's comments are joined with blanks, the engine's
// after a "; ". The player's notes are the game's own, not copies.
struct PlyNotes {
    std::vector<std::string> glyphs;
    std::vector<const std::string*> comments;
    std::string engineComment;
    std::vector<const std::string*> variations;
    std::string engineVariation;
    void addGlyph(const std::string& glyph) {
        // The engine's verdict where the player gave the same one is said
        // once.
        if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end()) glyphs.push_back(glyph);
    }
    void add(const std::string& note) {
        if (note[0] == '$') addGlyph(note);
        else if (note[0] == '{') comments.push_back(&note);
        else variations.push_back(&note);
    }
    // True when anything was written: a Black move after it needs its
    // number again.
    bool write(MoveText& words) const {
        for (const std::string& glyph : glyphs) words.add(glyph);
        CommentWords comment(words);
        auto push = [&](const char* word, size_t length) { comment.push(word, length); };
        for (const std::string* c : comments) forEachWord(*c, 1, c->size() - 1, push);
        if (!engineComment.empty()) {
            comment.separate();
            forEachWord(engineComment, 0, engineComment.size(), push);
        }
        comment.finish();
        for (const std::string* v : variations) words.addWords(*v);
        if (!engineVariation.empty()) words.addWords(engineVariation);
        return !glyphs.empty() || comment.any || !variations.empty() || !engineVariation.empty();
    }
};

// Whether the player's glyphs judge the move ($1 to $6).
bool playerJudged(const PlyNotes& notes) {
    for (const std::string& glyph : notes.glyphs) {
        const int n = atoi(glyph.c_str() + 1);
        if (n >= FIRST_JUDGEMENT_GLYPH && n <= LAST_JUDGEMENT_GLYPH) return true;
    }
    return false;
}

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
        text += sanWithCheck(*replay, m);
        keepRecentRecord(*replay);
        playGameMove(*replay, m, CALLER_CONSOLE);
        first = false;
    }
    return text + " {" + scoreComment(j, p.sideToMove) + "})";
}

// The Annotator tag's value: Brixa and the limits of its searches, so that
// a resumed run knows the games it may keep.
std::string annotatorText(const AnnotateOptions& options) {
    std::string text = productName;
    char part[64];
    if (options.secondsGiven || (options.depth == 0 && options.nodes == 0)) {
        snprintf(part, sizeof part, ", %g s", options.seconds);
        text += part;
    }
    if (options.depth > 0) text += ", depth " + std::to_string(options.depth);
    if (options.nodes > 0) text += ", nodes " + std::to_string(options.nodes);
    if (!options.syzygyPath.empty()) text += ", syzygy";
    return text;
}

// What the move did to the tables' verdict, from the mover's side: a win
// or a draw it gave away; "" otherwise.
std::string tableLoss(const Judgement& before, const Judgement& after) {
    if (!before.table || !after.table) return "";
    const int was = before.wdl, now = -after.wdl;
    if (was == SYZYGY_WIN && now < SYZYGY_WIN) return now == SYZYGY_LOSS ? "the win is thrown away, and lost" : "the win is thrown away";
    if (was >= SYZYGY_BLESSED_LOSS && was <= SYZYGY_CURSED_WIN && now == SYZYGY_LOSS) return "the draw is thrown away";
    return "";
}

// Writes the game's text with the engine's judgements after the player's
// own notes; gives the graph's points.
void writeAnnotatedGame(const PgnGame& g, const std::vector<Judgement>& judged, std::vector<GraphPoint>& points,
                        Output& output, const std::string& annotator) {
    std::string out;
    bool ownAnnotator = false;
    for (const PgnTag& tag : g.tags) {
        out += pgnTagLine(tag) + "\n";
        ownAnnotator = ownAnnotator || tag.name == "Annotator";
    }
    if (!ownAnnotator) out += pgnTagLine(PgnTag{"Annotator", annotator}) + "\n";
    out += "\n";
    writeOutput(output, out);
    MoveText words(output);
    PlyNotes lead;
    for (const std::string& note : g.lead) lead.add(note);
    lead.write(words);
    auto p = std::make_unique<Position>(*g.start);
    bool interrupted = true;
    for (size_t i = 0; i < g.plies.size(); i++) {
        const Judgement& before = judged[i];
        const Judgement& after = judged[i + 1];
        const Move m = g.plies[i].move;
        std::string number = moveNumberWord(*p, interrupted);
        if (!number.empty()) words.add(number);
        words.add(sanWithCheck(*p, m));
        PlyNotes notes;
        for (const std::string& note : g.plies[i].notes) notes.add(note);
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
        keepRecentRecord(*next);
        playGameMove(*next, m, CALLER_CONSOLE);
        if (nag) {
            // The player's own judgement of the move stays alone; the
            // engine's opinion is its comment and line.
            if (!playerJudged(notes)) notes.addGlyph(std::string(1, '$') += std::to_string(nag));
            point.blunder = true;
        }
        // A book move into a searched position gets that position's score.
        if (after.scored && !after.book) {
            notes.engineComment = scoreComment(after, next->sideToMove);
            const std::string thrown = tableLoss(before, after);
            if (!thrown.empty()) notes.engineComment += "; " + thrown;
            point.score = whiteScore(after, next->sideToMove);
        } else if (before.book) {
            notes.engineComment = "book";
        }
        if (nag) notes.engineVariation = variationText(*p, before);
        interrupted = notes.write(words);
        points.push_back(point);
        p = std::move(next);
    }
    words.add(pgnResult(g));
    words.text += "\n\n";
    words.flush();
}

int usage(const std::string& problem) {
    if (!problem.empty()) fprintf(stderr, "brixa annotate: %s\n", problem.c_str());
    fprintf(stderr,
            "Usage: brixa annotate GAME.pgn [SECONDS] [-depth N] [-nodes N] [-threads N] [-jobs N]\n"
            "                      [-games A-B] [-o OUT.pgn] [-resume] [-graph DIR] [-syzygy PATH] [-quiet]\n");
    return 2;
}

std::string systemMessage(int error) { return error ? std::string(": ") + strerror(error) : ""; }

// Whether out, a game of an earlier run's output, is game in annotated
// with these options: the same tags (Brixa's Annotator with the same
// limits added), the same start, moves and result.
bool sameAnnotatedGame(const PgnGame& out, const PgnGame& in, const std::string& annotator) {
    std::vector<PgnTag> expected = in.tags;
    bool ownAnnotator = false;
    for (const PgnTag& tag : in.tags) ownAnnotator = ownAnnotator || tag.name == "Annotator";
    if (!ownAnnotator) expected.push_back(PgnTag{"Annotator", annotator});
    if (out.tags.size() != expected.size() || out.plies.size() != in.plies.size()) return false;
    for (size_t i = 0; i < expected.size(); i++)
        if (out.tags[i].name != expected[i].name || out.tags[i].value != expected[i].value) return false;
    for (size_t i = 0; i < in.plies.size(); i++)
        if (out.plies[i].move != in.plies[i].move) return false;
    return out.start->hashKey == in.start->hashKey && out.termination == pgnResult(in);
}

// The games at the start of an earlier output that are the range's
// readable games in order, annotated with these options, and the offset
// just after the result of the last of them. A game that differs, or one
// cut short, ends them; note says so when the output held more.
long long keptGames(const AnnotateOptions& options, const std::string& name, const std::string& shown, long long& end,
                    std::string& note) {
    end = 0;
    FILE* f = fopen(name.c_str(), "rb");
    if (!f) return 0;
    FILE* source = fopen(options.input.c_str(), "rb");
    if (!source) {
        fclose(f);
        return 0;
    }
    PgnInput out, in;
    out.file = f;
    in.file = source;
    const std::string annotator = annotatorText(options);
    auto written = std::make_unique<PgnGame>();
    auto game = std::make_unique<PgnGame>();
    long long kept = 0;
    reporter.error = ignoreError;
    for (long long n = 1; options.lastGame == 0 || n <= options.lastGame; n++) {
        const bool wanted = n >= options.firstGame;
        if (!readPgnGame(in, *game, wanted)) break;
        if (!wanted || !game->problem.empty()) continue;
        if (!readPgnGame(out, *written, true)) break;
        if (!written->problem.empty() || !sameAnnotatedGame(*written, *game, annotator)) {
            note = shown + ": its game " + std::to_string(kept + 1) + " is not game " + std::to_string(n) + " of " +
                   options.input + " annotated with these limits: annotated again from there";
            break;
        }
        kept++;
        end = out.offset;
    }
    reporter.error = remarkToStandardError;
    fclose(source);
    fclose(f);
    return kept;
}

// Opens the partial file for -resume: the games of this run that it holds
// stay, from the first other or cut short game on it is annotated again.
// "" or the message.
std::string openResumed(const AnnotateOptions& options, Output& out) {
    std::error_code error;
    if (!fs::exists(out.partial, error) && fs::exists(out.name, error)) {
        fs::rename(out.name, out.partial, error);
        if (error) return "Cannot rename " + out.name + " to " + out.partial + ": " + error.message();
    }
    long long end = 0;
    std::string note;
    out.resumedGames = keptGames(options, out.partial, out.name, end, note);
    if (fs::exists(out.partial, error)) {
        if (note.empty() && out.resumedGames == 0 && fs::file_size(out.partial, error) > 0)
            note = out.name + " holds no game of this run: annotated from the start";
        fs::resize_file(out.partial, (uintmax_t)end, error);
        if (error) return "Cannot cut " + out.partial + " after its last complete game: " + error.message();
    }
    if (!note.empty()) fprintf(stderr, "%s\n", note.c_str());
    out.file = fopen(out.partial.c_str(), out.resumedGames > 0 ? "ab" : "wb");
    if (!out.file) return "Cannot open output file " + out.partial + systemMessage(errno);
    // The blank line that ends every game.
    if (out.resumedGames > 0 && fputs("\n\n", out.file) < 0) return "Cannot write " + out.partial + systemMessage(errno);
    return "";
}

// "" or the message that keeps the run from starting.
std::string openOutput(const AnnotateOptions& options, Output& out) {
    out.name = options.output;
    if (out.name.empty()) {
        if (options.resume) return "-resume goes on in a file: name it with -o OUT.pgn";
        out.file = stdout;
        return "";
    }
    std::error_code error;
    const fs::path path(out.name);
    if (fs::exists(path, error) && fs::equivalent(path, fs::path(options.input), error))
        return "The output " + out.name + " is the input file: name another file for the annotated games";
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) return "The output " + out.name + " is a folder";
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (options.resume) return "-resume goes on in a regular file, and " + out.name + " is none";
        out.file = fopen(out.name.c_str(), "wb");
    } else {
        out.partial = out.name + PARTIAL_SUFFIX;
        // Two runs on one output would write one partial file.
        if (!lockFile(out.name + LOCK_SUFFIX, out.lock))
            return out.name + " is being written by another run (" + out.name + LOCK_SUFFIX +
                   " is held): try again when it has ended";
        if (options.resume) return openResumed(options, out);
        out.file = fopen(out.partial.c_str(), "wb");
    }
    if (!out.file) return "Cannot open output file " + out.name + systemMessage(errno);
    return "";
}

// Closes the output and puts it in place (a partial file only when it
// holds games: keep false leaves an earlier output as it was); "" or the
// message.
std::string closeOutput(Output& out, bool keep) {
    const std::string shown = out.name.empty() ? "standard output" : out.name;
    if (out.file == stdout) {
        if (!out.failed && fflush(stdout) != 0) {
            out.failed = true;
            out.error = errno;
        }
        return out.failed ? "Cannot write the annotated games to " + shown + systemMessage(out.error) : "";
    }
    errno = 0;
    if (fclose(out.file) != 0 && !out.failed) {
        out.failed = true;
        out.error = errno;
    }
    out.file = nullptr;
    std::error_code error;
    if (out.failed) {
        if (!out.partial.empty()) fs::remove(out.partial, error);
        unlockFile(out.lock);
        return "Cannot write the annotated games to " + shown + systemMessage(out.error);
    }
    if (out.partial.empty()) return "";
    if (!keep) {
        fs::remove(out.partial, error);
        unlockFile(out.lock);
        return "";
    }
    fs::rename(out.partial, out.name, error);
    unlockFile(out.lock);
    if (error)
        return "Cannot rename " + out.partial + " to " + out.name + ": " + error.message() +
               " (the annotated games are in " + out.partial + ")";
    return "";
}

// The graph of one game; "" or the message.
std::string writeGraph(const std::string& folder, int number, const PgnGame& g,
                       const std::vector<GraphPoint>& points) {
    std::string title = pgnTagValue(g, "White") + " - " + pgnTagValue(g, "Black");
    const std::string date = pgnTagValue(g, "Date");
    if (!date.empty()) title += " (" + date + ")";
    const std::string svg =
        evaluationGraphSvg(pgnTextAsUtf8(title), g.start->fullmoveNumber, g.start->sideToMove != WHITE, points);
    const std::string file = (fs::path(folder) / ("game-" + std::to_string(number) + ".svg")).string();
    errno = 0;
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) return "Cannot write the graph " + file + systemMessage(errno);
    bool written = fwrite(svg.data(), 1, svg.size(), f) == svg.size();
    const int error = errno;
    written = fclose(f) == 0 && written;
    return written ? "" : "Cannot write the graph " + file + systemMessage(error ? error : errno);
}

// "about 3 min left"
std::string timeText(double seconds) {
    char text[48];
    const long long s = (long long)(seconds + 0.5);
    if (s < SECONDS_PER_MINUTE) snprintf(text, sizeof text, "%lld s", s);
    else if (s < SECONDS_PER_HOUR) snprintf(text, sizeof text, "%lld min", (s + SECONDS_PER_MINUTE / 2) / SECONDS_PER_MINUTE);
    else snprintf(text, sizeof text, "%lld h %lld min", s / SECONDS_PER_HOUR, s % SECONDS_PER_HOUR / SECONDS_PER_MINUTE);
    return text;
}

// The run's progress on standard error: on a terminal one status line
// rewritten in place after every position, elsewhere one line per game.
struct Progress {
    bool quiet = false;
    bool terminal = false;
    long long total = 0;  // games to annotate in this run
    long long done = 0;
    long long positions = 0;
    uint32_t start = 0;
    size_t shown = 0;  // length of the status line on the terminal

    double elapsed() const { return (double)(uint32_t)(tickCount() - start) / MS_PER_SECOND; }
    std::string rates() const {
        const double seconds = elapsed();
        char text[96];
        snprintf(text, sizeof text, "%.0f positions/s", seconds > 0 ? positions / seconds : 0.0);
        std::string line = text;
        if (done > 0 && total > 0)
            line += ", about " + timeText(seconds / (double)done * (double)(total - done)) + " left";
        return line;
    }
    void show(const std::string& line) {
        std::string padded = line;
        if (padded.size() < shown) padded.append(shown - padded.size(), ' ');
        fprintf(stderr, "\r%s", padded.c_str());
        fflush(stderr);
        shown = line.size();
    }
    // Before the search of a position.
    void position(long long number, const Position& p) {
        if (quiet || !terminal) return;
        char text[96];
        if (total > 0)
            snprintf(text, sizeof text, "game %lld (%lld of %lld), move %d%s, ", number, done + 1, total,
                     p.fullmoveNumber, p.sideToMove == WHITE ? "" : "...");
        else
            snprintf(text, sizeof text, "game %lld, move %d%s, ", number, p.fullmoveNumber,
                     p.sideToMove == WHITE ? "" : "...");
        show(text + rates());
    }
    void game(long long number, long long gamePositions) {
        done++;
        if (quiet) return;
        char text[96];
        if (total > 0)
            snprintf(text, sizeof text, "game %lld, %lld of %lld done, %lld positions, ", number, done, total,
                     gamePositions);
        else
            snprintf(text, sizeof text, "game %lld, %lld done, %lld positions, ", number, done, gamePositions);
        if (terminal) show(text + rates());
        else fprintf(stderr, "%s%s\n", text, rates().c_str());
        fflush(stderr);
    }
    // A message of its own line, below the status line.
    void say(const std::string& message) {
        if (terminal && shown > 0) fputc('\n', stderr);
        shown = 0;
        fprintf(stderr, "%s\n", message.c_str());
        fflush(stderr);
    }
    void end() {
        if (terminal && shown > 0) fputc('\n', stderr);
        shown = 0;
    }
};

// Counts the games of the input ahead of the run, from its own stream.
long long countGames(const std::string& input) {
    FILE* f = fopen(input.c_str(), "rb");
    if (!f) return 0;
    PgnInput in;
    in.file = f;
    long long games = 0;
    auto game = std::make_unique<PgnGame>();
    while (readPgnGame(in, *game, false)) games++;
    fclose(f);
    return games;
}

// The threads of brixa.ini, 1 without the file or the word.
std::string configuredSyzygyPath() {
    const ConfigFile config = readConfigFile(CONFIG_FILE_NAME);
    std::string path;
    for (const ConfigSetting& s : config.settings)
        if (s.key == CONFIG_SYZYGYPATH && s.word[0]) path = s.word;
    return path;
}

int configuredThreads() {
    const ConfigFile config = readConfigFile(CONFIG_FILE_NAME);
    int threads = 1;
    for (const ConfigSetting& s : config.settings)
        if (s.key == CONFIG_THREADS) threads = clampThreads(s.number);
    return threads;
}

// The table's size fits the searches: each game starts from an empty
// table, and emptying one much larger than short searches fill costs more
// than they do. Clocked searches get the whole size.
int annotateHashMegabytes(const AnnotateOptions& options) {
    if (options.secondsGiven || (options.depth == 0 && options.nodes == 0)) return ANNOTATE_HASH_MB;
    int megabytes = ANNOTATE_HASH_MB;
    if (options.depth > 0 && options.depth < SMALL_TABLE_DEPTH + LOG2_ANNOTATE_HASH_MB)
        megabytes = options.depth <= SMALL_TABLE_DEPTH ? 1 : 1 << (options.depth - SMALL_TABLE_DEPTH);
    if (options.nodes > 0) {
        const long long wanted = options.nodes * NODE_LIMIT_TABLE_ROOM / HASH_ENTRIES_PER_MB + 1;
        if (wanted < megabytes) megabytes = (int)wanted;
    }
    return megabytes;
}

void setUpEngine(bool quiet, const AnnotateOptions& options) {
    reporter = Reporter{};
    reporter.message = quiet ? nullptr : remarkToStandardError;
    reporter.error = remarkToStandardError;
    randomMode = false;
    windowMode = false;
    analyzeMode = true;
    booksInPlay = false;
    timeFactor = ANNOTATE_TIME_FACTOR;
    initEvaluation();
    hashSizeEntries = (uint32_t)annotateHashMegabytes(options) * HASH_ENTRIES_PER_MB;
    hashAllocate();
}

}  // namespace

namespace {

// A whole number in [low, high] from the text; false when it is none.
bool readCount(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    errno = 0;
    const long long n = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || n < low || n > high) return false;
    value = n;
    return true;
}

// A worker's next game, a number on a line of its standard input; 0 at the
// end of the input or for anything else.
long long nextAskedGame() {
    char line[FRAME_HEADER_SIZE];
    const int length = stdinReadLine(line, sizeof line);
    if (length <= 0 || line[length - 1] != '\n') return 0;
    line[length - 1] = '\0';
    long long number = 0;
    return readCount(line, 1, MAX_GAME_NUMBER, number) ? number : 0;
}

// "A-B", "A-" (to the end) or "A".
bool readGameRange(const std::string& text, AnnotateOptions& options) {
    const size_t dash = text.find('-');
    long long first = 0, last = 0;
    if (!readCount(text.substr(0, dash).c_str(), 1, MAX_GAME_NUMBER, first)) return false;
    if (dash == std::string::npos) last = first;
    else if (dash + 1 < text.size() && !readCount(text.substr(dash + 1).c_str(), first, MAX_GAME_NUMBER, last))
        return false;
    options.firstGame = first;
    options.lastGame = last;
    return true;
}

}  // namespace

bool parseAnnotateArguments(int argc, const char* const* argv, AnnotateOptions& options) {
    if (argc < 3) return false;
    options = AnnotateOptions{};
    options.input = argv[2];
    options.seconds = DEFAULT_SECONDS;
    for (int i = 3; i < argc; i++) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        long long n = 0;
        if (a == "-quiet") {
            options.quiet = true;
        } else if (a == "-resume") {
            options.resume = true;
        } else if ((a == "-o" || a == "-graph") && hasValue) {
            (a == "-o" ? options.output : options.graphFolder) = argv[++i];
        } else if (a == "-depth" && hasValue && readCount(argv[i + 1], 1, MAX_ITERATION_PLIES, n)) {
            options.depth = (int)n;
            i++;
        } else if (a == "-nodes" && hasValue && readCount(argv[i + 1], 1, MAX_NODES, n)) {
            options.nodes = n;
            i++;
        } else if (a == "-threads" && hasValue && readCount(argv[i + 1], 1, MAX_SEARCH_THREADS, n)) {
            options.threads = (int)n;
            i++;
        } else if (a == "-jobs" && hasValue && readCount(argv[i + 1], 1, MAX_JOBS, n)) {
            options.jobs = (int)n;
            i++;
        } else if (a == "-syzygy" && hasValue) {
            options.syzygyPath = argv[++i];
        } else if (a == "-worker") {
            options.worker = true;
        } else if (a == "-games" && hasValue && readGameRange(argv[i + 1], options)) {
            i++;
        } else if (a == "-games") {
            options.problem = "-games wants A-B, A- or A, game numbers from 1 with A not above B";
            return false;
        } else {
            char* end = nullptr;
            const double seconds = strtod(argv[i], &end);
            if (options.secondsGiven || end == argv[i] || *end != '\0' || !(seconds > 0.0) || seconds > MAX_SECONDS)
                return false;
            options.seconds = seconds;
            options.secondsGiven = true;
        }
    }
    return !options.input.empty();
}

namespace {

// Searches every position of a readable game and writes its annotated
// text; gives its graph's points.
void annotateGame(const PgnGame& g, long long number, const BookKeys& book, const AnnotateOptions& options,
                  Progress& progress, std::vector<GraphPoint>& points, Output& out) {
    // Every game starts from an empty table and fresh history, so that its
    // judgement depends on nothing but the game.
    newGame(engine, true);
    hashClear();
    std::vector<Judgement> judged(g.plies.size() + 1);
    auto p = std::make_unique<Position>(*g.start);
    for (size_t k = 0; k < judged.size(); k++) {
        MoveList legal;
        generateMoves(*p, legal, false);
        const bool bookPosition = legal.count > 0 && inBook(book, *p);
        if (!bookPosition) {
            progress.position(number, *p);
            judged[k] = searchPosition(*p, options);
            progress.positions++;
        }
        judged[k].book = bookPosition;
        if (k < g.plies.size()) {
            keepRecentRecord(*p);
            playGameMove(*p, g.plies[k].move, CALLER_CONSOLE);
        }
    }
    writeAnnotatedGame(g, judged, points, out, annotatorText(options));
}

}  // namespace

namespace {

std::string gameMessage(const char* input, long long number, const std::string& text) {
    return std::string(input) + ": game " + std::to_string(number) + ": " + text;
}

// The first game a resumed run annotates: the one after the readable games
// of the range that its output holds. Games that cannot be read are said
// again on the way.
long long firstGameToAnnotate(const AnnotateOptions& options, long long resumed, long long lastGame,
                              Progress& progress, long long& unreadable) {
    long long number = options.firstGame - 1;
    if (resumed == 0) return number + 1;
    FILE* f = fopen(options.input.c_str(), "rb");
    if (!f) return number + 1;
    PgnInput in;
    in.file = f;
    auto game = std::make_unique<PgnGame>();
    for (long long n = 1; n <= lastGame && resumed > 0; n++) {
        const bool wanted = n >= options.firstGame;
        reporter.error = ignoreError;
        const bool more = readPgnGame(in, *game, wanted);
        reporter.error = remarkToStandardError;
        if (!more) break;
        number = n;
        if (!wanted) continue;
        if (!game->problem.empty()) {
            progress.say(gameMessage(options.input.c_str(), n,
                                     game->problem + " (after " + std::to_string(game->plies.size()) +
                                         " half-moves): not annotated"));
            unreadable++;
        } else {
            resumed--;
        }
    }
    fclose(f);
    return number + 1;
}

// One worker's next frame header: its kind, game and count; false when the
// worker has ended or writes anything else.
bool readFrame(FILE* worker, char& kind, long long& game, long long& count) {
    char header[FRAME_HEADER_SIZE];
    if (!fgets(header, sizeof header, worker)) return false;
    int used = 0;
    return sscanf(header, "%c %lld %lld%n", &kind, &game, &count, &used) == 3 && header[used] == '\n' &&
           header[used + 1] == '\0' && count >= 0;
}

const char* const WORKER_ENDED = "its worker ended before it was annotated";
const char* const WORKER_GARBLED = "its worker wrote something other than the annotated game";

// A game handed to a worker: its text as it comes, until it is written.
struct JobGame {
    std::string text;        // received, not yet written
    std::string unreadable;  // why the game could not be read
    bool ended = false;
    long long positions = 0;
};

// What the workers' threads and the writer share. A free worker takes the
// next game; the writer takes the texts in the input's order. Texts that
// came ahead of their turn are held, and no game is handed out while they
// pass MAX_HELD_BYTES, so memory stays bounded whatever the games' lengths.
struct JobBoard {
    std::mutex lock;
    std::condition_variable changed;
    long long next = 0;     // the next game to hand out
    long long last = 0;     // the range's last game
    long long writing = 0;  // the game being written; those before it are
    size_t heldBytes = 0;
    std::map<long long, JobGame> games;
    // The first game that a worker failed to deliver (0: none) and why: the
    // run stops, and the games written stay for -resume.
    long long failedGame = 0;
    std::string failure;
    bool stopping = false;
};
constexpr size_t MAX_HELD_BYTES = 16u << 20;
// A frame's text is read in pieces of this size, so that a header's count
// alone allocates nothing.
constexpr size_t FRAME_PIECE_BYTES = 1 << 16;

// Hands game number to the worker and receives its frames; "" or why the
// game did not come.
std::string receiveGame(JobBoard& board, ChildProcess& worker, long long number) {
    if (fprintf(worker.toChild, "%lld\n", number) < 0 || fflush(worker.toChild) != 0) return WORKER_ENDED;
    std::string piece;
    for (;;) {
        char kind = 0;
        long long game = 0, size = 0;
        if (!readFrame(worker.fromChild, kind, game, size))
            return feof(worker.fromChild) ? WORKER_ENDED : WORKER_GARBLED;
        if (game != number || (kind != FRAME_TEXT && kind != FRAME_END && kind != FRAME_UNREADABLE))
            return WORKER_GARBLED;
        if (kind == FRAME_END) {
            std::lock_guard<std::mutex> hold(board.lock);
            JobGame& g = board.games[number];
            g.ended = true;
            g.positions = size;
            board.changed.notify_all();
            return "";
        }
        std::string text;
        while (size > 0) {
            piece.resize((size_t)std::min<long long>(size, FRAME_PIECE_BYTES));
            if (fread(&piece[0], 1, piece.size(), worker.fromChild) != piece.size()) return WORKER_ENDED;
            text += piece;
            size -= (long long)piece.size();
        }
        std::lock_guard<std::mutex> hold(board.lock);
        JobGame& g = board.games[number];
        if (kind == FRAME_UNREADABLE) {
            g.unreadable = std::move(text);
            g.ended = true;
            board.changed.notify_all();
            return "";
        }
        board.heldBytes += text.size();
        g.text += text;
        board.changed.notify_all();
    }
}

// One worker's thread: it takes the next game whenever the worker is free,
// until the range is handed out, a game failed or the run stops; then the
// end of its input ends the worker.
void serveWorker(JobBoard& board, ChildProcess& worker) {
    for (;;) {
        long long number = 0;
        {
            std::unique_lock<std::mutex> hold(board.lock);
            board.changed.wait(hold, [&] {
                return board.stopping || board.failedGame != 0 || board.next > board.last ||
                       board.heldBytes < MAX_HELD_BYTES;
            });
            if (board.stopping || board.failedGame != 0 || board.next > board.last) break;
            number = board.next++;
            board.games[number];
        }
        const std::string failure = receiveGame(board, worker, number);
        if (!failure.empty()) {
            std::lock_guard<std::mutex> hold(board.lock);
            if (board.failedGame == 0 || number < board.failedGame) {
                board.failedGame = number;
                board.failure = failure;
            }
            board.changed.notify_all();
            break;
        }
    }
    fclose(worker.toChild);
    worker.toChild = nullptr;
}

// -jobs: each worker is a brixa of its own with its own table that takes
// the next game of the range when it is free, and the texts are written in
// the input's order. Each game starts from a cleared table in every
// worker, so the output is the same as one process's.
int runJobs(const AnnotateOptions& options, long long lastGame, Output& out, Progress& progress) {
    const char* input = options.input.c_str();
    long long unreadable = 0, annotated = out.resumedGames;
    const long long first = firstGameToAnnotate(options, out.resumedGames, lastGame, progress, unreadable);
    bool failed = false;
    std::vector<ChildProcess> workers;
    const long long games = lastGame - first + 1;
    const int count = (int)std::min<long long>(options.jobs, games > 0 ? games : 1);
    std::string self = programPath();
    if (self.empty()) self = "brixa";
    // Workers would inherit an open output, and Windows renames no file
    // that another process holds: it is closed while they start.
    const std::string written = out.partial.empty() ? out.name : out.partial;
    if (out.file != stdout && fclose(out.file) != 0) out.failed = true;
    for (int k = 0; k < count && games > 0; k++) {
        std::vector<std::string> arguments = {self, "annotate", options.input};
        if (options.secondsGiven) {
            char seconds[48];
            snprintf(seconds, sizeof seconds, "%.17g", options.seconds);
            arguments.push_back(seconds);
        }
        if (options.depth > 0) arguments.insert(arguments.end(), {"-depth", std::to_string(options.depth)});
        if (options.nodes > 0) arguments.insert(arguments.end(), {"-nodes", std::to_string(options.nodes)});
        if (!options.syzygyPath.empty()) arguments.insert(arguments.end(), {"-syzygy", options.syzygyPath});
        arguments.insert(arguments.end(), {"-threads", std::to_string(searchThreads)});
        if (!options.graphFolder.empty()) arguments.insert(arguments.end(), {"-graph", options.graphFolder});
        arguments.insert(arguments.end(),
                         {"-games", std::to_string(first) + "-" + std::to_string(lastGame), "-worker", "-quiet"});
        ChildProcess worker;
        if (!startChild(arguments, worker)) {
            progress.say("Cannot start a worker (" + self + ")");
            failed = true;
            break;
        }
        workers.push_back(worker);
    }
    if (out.file != stdout) {
        out.file = fopen(written.c_str(), "ab");
        if (!out.file) {
            progress.say("Cannot open output file " + written + systemMessage(errno));
            failed = true;
        }
    }
    JobBoard board;
    board.next = first;
    board.last = failed ? first - 1 : lastGame;
    board.writing = first;
    std::vector<std::thread> threads;
    for (ChildProcess& worker : workers) threads.emplace_back(serveWorker, std::ref(board), std::ref(worker));
    std::string text;
    for (long long number = first; number <= lastGame && !failed && !out.failed; number++) {
        for (bool ended = false; !ended && !failed && !out.failed;) {
            JobGame done;
            {
                std::unique_lock<std::mutex> hold(board.lock);
                auto it = board.games.end();
                board.changed.wait(hold, [&] {
                    it = board.games.find(number);
                    return board.failedGame != 0 ||
                           (it != board.games.end() && (it->second.ended || !it->second.text.empty()));
                });
                if (board.failedGame != 0) {
                    progress.say(gameMessage(input, board.failedGame, board.failure));
                    failed = true;
                    break;
                }
                board.heldBytes -= it->second.text.size();
                text.swap(it->second.text);
                it->second.text.clear();
                ended = it->second.ended;
                if (ended) {
                    done = std::move(it->second);
                    board.games.erase(it);
                    board.writing = number + 1;
                }
                board.changed.notify_all();
            }
            writeOutput(out, text);
            text.clear();
            if (ended && !done.unreadable.empty()) {
                progress.say(gameMessage(input, number, done.unreadable));
                unreadable++;
            } else if (ended) {
                annotated++;
                progress.positions += done.positions;
                progress.game(number, done.positions);
            }
        }
    }
    progress.end();
    if (failed || out.failed) {
        // The games in hand are not waited for.
        {
            std::lock_guard<std::mutex> hold(board.lock);
            board.stopping = true;
            board.changed.notify_all();
        }
        for (ChildProcess& worker : workers) stopChild(worker);
    }
    for (std::thread& thread : threads) thread.join();
    bool workerFailed = false;
    for (ChildProcess& worker : workers) workerFailed = finishChild(worker) != 0 || workerFailed;
    hashFree();
    if (failed) {
        // What was written stays where -resume goes on from.
        if (out.file && out.file != stdout) fclose(out.file);
        unlockFile(out.lock);
        return 2;
    }
    std::string message = closeOutput(out, annotated > 0);
    if (!message.empty()) {
        fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    if (annotated == 0) {
        fprintf(stderr, "%s: no game could be read\n", input);
        return 2;
    }
    // Quiet: the count only when a game was not annotated.
    if (!options.quiet || unreadable > 0 || workerFailed)
        fprintf(stderr, "%lld of %lld games annotated\n", annotated, lastGame - options.firstGame + 1);
    // A worker's graph that could not be written: the worker said which.
    if (workerFailed) return 2;
    return unreadable > 0 ? 1 : 0;
}

}  // namespace

int runAnnotate(const AnnotateOptions& options) {
    const char* input = options.input.c_str();
    std::error_code error;
    if (fs::is_directory(options.input, error)) {
        fprintf(stderr, "%s is a folder, not a PGN file\n", input);
        return 2;
    }
    FILE* in = fopen(input, "rb");
    if (!in) {
        fprintf(stderr, "Cannot open %s%s\n", input, systemMessage(errno).c_str());
        return 2;
    }
    // A pipe or a terminal is read once, as it comes: its games are not
    // counted ahead, and neither workers nor a resumed run can read it again.
    const bool stream = !fs::is_regular_file(options.input, error);
    if (stream && (options.jobs > 1 || options.resume)) {
        fprintf(stderr, "%s is no regular file: -jobs and -resume need the games in a file\n", input);
        fclose(in);
        return 2;
    }
    const long long inputGames = stream ? 0 : countGames(options.input);
    if (!stream && inputGames == 0) {
        fprintf(stderr, "%s is empty: no game to annotate\n", input);
        fclose(in);
        return 2;
    }
    long long lastGame = options.lastGame;
    if (!stream && (lastGame == 0 || lastGame > inputGames)) lastGame = inputGames;
    if (stream && lastGame == 0) lastGame = MAX_GAME_NUMBER;
    if (!stream && options.firstGame > lastGame) {
        fprintf(stderr, "%s holds %lld games: no game from %lld on\n", input, inputGames, options.firstGame);
        fclose(in);
        return 2;
    }

    Output out;
    if (options.worker) setStandardOutputBinary();
    std::string message = openOutput(options, out);
    if (message.empty() && !options.graphFolder.empty()) {
        fs::create_directories(options.graphFolder, error);
        if (error || !fs::is_directory(options.graphFolder, error))
            message = "Cannot make the folder " + options.graphFolder + " for the graphs";
    }
    if (!message.empty()) {
        fprintf(stderr, "%s\n", message.c_str());
        if (out.file && out.file != stdout) fclose(out.file);
        if (out.file && !out.partial.empty() && !options.resume) fs::remove(out.partial, error);
        unlockFile(out.lock);
        fclose(in);
        return 2;
    }

    setUpEngine(options.quiet, options);
    searchThreads = options.threads > 0 ? options.threads : configuredThreads();
    // The tables' lines are said once, by the run the user started.
    if (!options.syzygyPath.empty())
        for (const std::string& line : syzygyInit(options.syzygyPath))
            if (!options.quiet && !options.worker) fprintf(stderr, "%s\n", line.c_str());
    BookKeys book;
    collectInternalBook(book);

    Progress progress;
    progress.quiet = options.quiet || options.worker;
    progress.terminal = standardErrorIsTerminal();
    progress.total = stream ? 0 : lastGame - options.firstGame + 1 - out.resumedGames;
    progress.start = tickCount();
    if (options.jobs > 1 && !options.worker) {
        fclose(in);
        return runJobs(options, lastGame, out, progress);
    }
    PgnInput pgn;
    pgn.file = in;
    auto game = std::make_unique<PgnGame>();
    long long number = 0, annotated = 0, unreadable = 0, graphFailures = 0;
    long long alreadyDone = out.resumedGames;
    bool anyTags = false;
    long long asked = 0;  // a worker's next game
    while (!out.failed && number < lastGame) {
        if (options.worker && asked <= number) {
            // The end of the input, or a game behind the reader: done.
            asked = nextAskedGame();
            if (asked <= number) break;
        }
        // Games before the range, and a worker's games of other workers,
        // are only split off, not replayed.
        const bool wanted = number + 1 >= options.firstGame && (!options.worker || number + 1 == asked);
        reporter.error = ignoreError;
        const bool more = readPgnGame(pgn, *game, wanted);
        reporter.error = remarkToStandardError;
        if (!more) break;
        number++;
        if (!wanted) continue;
        const PgnGame& g = *game;
        anyTags = anyTags || !g.tags.empty();
        // A worker's remarks go to the standard error it shares.
        for (const std::string& notice : g.notices) progress.say(gameMessage(input, number, notice));
        if (!g.problem.empty()) {
            const std::string problem = g.problem + " (after " + std::to_string(g.plies.size()) +
                                        " half-moves): not annotated";
            if (options.worker) writeFrame(out, FRAME_UNREADABLE, number, (long long)problem.size(), problem);
            else progress.say(gameMessage(input, number, problem));
            unreadable++;
            continue;
        }
        // A resumed run passes over the games its output holds.
        if (alreadyDone > 0) {
            alreadyDone--;
            annotated++;
            continue;
        }
        std::vector<GraphPoint> points;
        const long long before = progress.positions;
        if (options.worker) out.framedGame = number;
        annotateGame(g, number, book, options, progress, points, out);
        out.framedGame = 0;
        if (options.worker) writeFrame(out, FRAME_END, number, progress.positions - before, "");
        if (out.failed) break;
        annotated++;
        progress.game(number, progress.positions - before);
        if (!options.graphFolder.empty()) {
            const std::string graphMessage = writeGraph(options.graphFolder, (int)number, g, points);
            if (!graphMessage.empty()) {
                progress.say(graphMessage);
                graphFailures++;
            }
        }
    }
    progress.end();
    fclose(in);
    hashFree();
    message = closeOutput(out, annotated > 0);
    if (!message.empty()) {
        fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    // A worker's games and problems are told by the process that started it.
    if (options.worker) return graphFailures > 0 ? 2 : 0;
    if (annotated == 0) {
        if (number == 0) fprintf(stderr, "%s is empty: no game to annotate\n", input);
        else if (number < options.firstGame)
            fprintf(stderr, "%s holds %lld games: no game from %lld on\n", input, number, options.firstGame);
        else if (anyTags) fprintf(stderr, "%s: no game could be read\n", input);
        else fprintf(stderr, "%s is not a PGN file: no game in it could be read\n", input);
        return 2;
    }
    if (!options.quiet || unreadable > 0 || graphFailures > 0)
        fprintf(stderr, "%lld of %lld games annotated\n", annotated, number - options.firstGame + 1);
    if (graphFailures > 0) return 2;
    return unreadable > 0 ? 1 : 0;
}

int annotateCommand(int argc, const char* const* argv) {
    AnnotateOptions options;
    if (!parseAnnotateArguments(argc, argv, options)) return usage(options.problem);
    if (options.syzygyPath.empty()) options.syzygyPath = configuredSyzygyPath();
    return runAnnotate(options);
}
