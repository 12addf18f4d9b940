#include "notation/pgnreader.h"

#include <cstring>

#include "engine/game.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "notation/sanreader.h"

namespace {

constexpr int END = EOF;
// Longest token kept; no move or number comes near it, and a longer one is
// no move.
constexpr size_t TOKEN_MAX = 64;
const unsigned char BYTE_ORDER_MARK[3] = {0xEF, 0xBB, 0xBF};

// Glyphs for the marks written after a move.
struct SuffixGlyph {
    const char* mark;
    const char* glyph;
};
const SuffixGlyph SUFFIX_GLYPHS[] = {{"!", "$1"},  {"?", "$2"},  {"!!", "$3"},
                                     {"??", "$4"}, {"!?", "$5"}, {"?!", "$6"}};

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
// Characters that end a move token.
bool endsToken(int c) {
    return c == END || isBlank(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '$' ||
           c == '[';
}

int rawNext(PgnInput& in) {
    if (!in.pushed.empty()) {
        const int c = (unsigned char)in.pushed.back();
        in.pushed.pop_back();
        return c;
    }
    return getc(in.file);
}


// The first bytes of the input, past a byte-order mark.
void start(PgnInput& in) {
    in.started = true;
    int read[3];
    int n = 0;
    for (; n < 3; n++) {
        read[n] = getc(in.file);
        if (read[n] != BYTE_ORDER_MARK[n]) {
            n++;
            break;
        }
    }
    if (n == 3 && read[2] == BYTE_ORDER_MARK[2]) return;
    while (n > 0)
        if (read[--n] != END) in.pushed += (char)read[n];
}

// Gives back text of the current line that was read ahead.
void giveBack(PgnInput& in, const std::string& text) {
    in.pushed.append(text.rbegin(), text.rend());
    in.offset -= (long long)text.size();
    in.column -= (int)text.size();
}

// The next character, left unread.
int peek(PgnInput& in) {
    if (!in.started) start(in);
    if (!in.pushed.empty()) return (unsigned char)in.pushed.back();
    const int c = getc(in.file);
    if (c != END) in.pushed += (char)c;
    return c;
}

int next(PgnInput& in) {
    if (!in.started) start(in);
    const int c = rawNext(in);
    if (c == END) return c;
    in.offset++;
    if (c == '\n') {
        in.column = 0;
        in.lineHasText = false;
    } else {
        in.column++;
        if (!isBlank(c)) in.lineHasText = true;
    }
    return c;
}

std::string quoted(const std::string& text) {
    std::string out(1, '"');
    out += text;
    return out += '"';
}

// Skips the rest of the line, its newline included.
void skipLine(PgnInput& in) {
    for (int c = next(in); c != END && c != '\n'; c = next(in)) {
    }
}

// A "{" comment up to its "}" (or the end of the input), in braces.
std::string braceComment(PgnInput& in) {
    std::string text(1, '{');
    for (int c = next(in); c != END && c != '}'; c = next(in)) text += (char)c;
    return text += '}';
}

// A ";" comment up to the end of its line, as a brace comment: a "}" in
// it would end that, and is left out.
std::string lineComment(PgnInput& in) {
    std::string text(1, '{');
    for (int c = next(in); c != END && c != '\n'; c = next(in))
        if (c != '}' && c != '\r') text += (char)c;
    return text += '}';
}

// The text of a variation after its "(", with the variations and comments
// inside it, up to its ")"; ";" comments become brace comments. A "["
// ends it unclosed: the next game's tags begin there.
std::string variation(PgnInput& in) {
    std::string text = "(";
    int depth = 1;
    while (depth > 0) {
        const int column = in.column;
        const int c = peek(in);
        if (c == END || c == '[') break;
        next(in);
        if (c == '%' && column == 0) {
            skipLine(in);
            continue;
        }
        if (c == '{') text += braceComment(in);
        else if (c == ';') text += lineComment(in) += '\n';
        else {
            if (c == '(') depth++;
            if (c == ')') depth--;
            text += (char)c;
        }
    }
    while (depth-- > 0) text += ")";
    return text;
}

// A quote that ends a tag's value: the "]" follows, blanks aside. Any
// other quote in the value is part of its text ([White ""Anna""]).
bool closesValue(const std::string& line, size_t at) {
    size_t k = at + 1;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) k++;
    return k < line.size() && line[k] == ']';
}

// Reads one tag after its "[", up to the "]" that ends it on its line:
// the name and the quoted value with its escapes. False, with the tag's
// text in problem, when it is no tag that can be read.
bool readTag(PgnInput& in, PgnTag& tag, std::string& problem) {
    tag.name.clear();
    tag.value.clear();
    problem.clear();
    // The rest of the line, the line's end left for the next line to begin.
    std::string line;
    for (int c = peek(in); c != END && c != '\n'; c = peek(in)) line += (char)next(in);
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
    while (at < line.size() && !isBlank(line[at]) && line[at] != '"' && line[at] != ']') tag.name += line[at++];
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) at++;
    bool closed = false;
    if (!tag.name.empty() && at < line.size() && line[at] == '"') {
        for (at++; at < line.size(); at++) {
            char c = line[at];
            if (c == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
                tag.value += line[++at];
                continue;
            }
            if (c == '"' && closesValue(line, at)) {
                closed = true;
                at = line.find(']', at) + 1;
                break;
            }
            tag.value += c;
        }
    }
    if (!closed) {
        size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\r' || isBlank(line[end - 1]))) end--;
        problem = "the tag [" + line.substr(0, end) + " cannot be read: left out";
        tag.value.clear();
        return false;
    }
    // What follows on the line (another tag, the movetext) is read next.
    giveBack(in, line.substr(at));
    return true;
}

// Lead bytes C2-F4 with their continuation bytes; overlong two-byte forms
// and bytes past F4 are no UTF-8.
bool validUtf8(const std::string& s) {
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = (unsigned char)s[i];
        size_t follow;
        if (c < 0x80) follow = 0;
        else if (c >= 0xC2 && c <= 0xDF) follow = 1;
        else if (c >= 0xE0 && c <= 0xEF) follow = 2;
        else if (c >= 0xF0 && c <= 0xF4) follow = 3;
        else return false;
        if (n - i - 1 < follow) return false;
        for (size_t k = 1; k <= follow; k++)
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
        i += 1 + follow;
    }
    return true;
}

bool isResultToken(const std::string& t) { return t == "1-0" || t == "0-1" || t == "1/2-1/2" || t == "*"; }

// The move text after a move number ("12.", "12...", "1.e4"); a number
// alone leaves nothing. Digits that are not followed by a full stop are a
// number when they are the whole token.
std::string afterMoveNumber(const std::string& token) {
    size_t digits = 0;
    while (digits < token.size() && isDigit(token[digits])) digits++;
    size_t dots = digits;
    while (dots < token.size() && token[dots] == '.') dots++;
    if (digits == token.size()) return "";
    return dots > digits || digits == 0 ? token.substr(dots) : token;
}

// The legal move of p that the SAN text stands for, or NULL_MOVE. A
// capture, promotion or en-passant word of the reader must match whole; a
// plain one on its from- and to-square.
Move legalMoveFor(Position& p, const std::string& san) {
    MoveList legal;
    generateMoves(p, legal, false);
    const Move read = sanToMove(p, p.sideToMove, san.c_str(), legal);
    if (read == SAN_NO_MOVE) return NULL_MOVE;
    for (int k = 0; k < legal.count; k++) {
        const Move m = legal.entries[k].move;
        if (read >= 4096 ? m == read : ((m ^ read) & 4095) == 0) return m;
    }
    return NULL_MOVE;
}

std::string moveLabel(const Position& p, const std::string& san) {
    return std::to_string(p.fullmoveNumber) + (p.sideToMove == WHITE ? ". " : "... ") + san;
}

// The game being read: the replay of its moves and where the text stands.
struct Reading {
    PgnGame& game;
    bool playMoves;
    std::unique_ptr<Position> board;
    bool movetextBegun = false;
    bool hasTokens = false;

    std::vector<std::string>& notes() { return game.plies.empty() ? game.lead : game.plies.back().notes; }

    // The position the moves start from, once the tags are read.
    void setUp() {
        board = std::make_unique<Position>();
        const std::string fen = pgnTagValue(game, "FEN");
        Game g;
        setUpPosition(g.position, true);
        if (!fen.empty()) {
            const char* message = loadFenText(g, fen.c_str());
            if (*message || !playablePosition(g.position)) {
                game.problem = "the FEN tag \"" + fen + "\" is no position to play from";
                setUpPosition(g.position, true);
            }
        }
        *board = g.position;
        game.start = std::make_unique<Position>(*board);
    }

    void move(const std::string& token) {
        std::string san = token;
        std::string glyph;
        size_t marks = san.size();
        while (marks > 0 && (san[marks - 1] == '!' || san[marks - 1] == '?')) marks--;
        for (const SuffixGlyph& s : SUFFIX_GLYPHS)
            if (san.compare(marks, std::string::npos, s.mark) == 0) glyph = s.glyph;
        san.erase(marks);
        san = afterMoveNumber(san);
        if (san.empty() || san == "e.p.") return;
        hasTokens = true;
        if (!playMoves || !game.problem.empty()) return;
        Position& p = *board;
        const Move m = san == "--" || san == "Z0" ? NULL_MOVE : legalMoveFor(p, san);
        if (m == NULL_MOVE) {
            game.problem = quoted(moveLabel(p, san)) + " is no legal move";
            return;
        }
        // Long games slide through the record, which keeps the recent
        // half-moves that the draw rules look at.
        keepRecentRecord(p);
        const int side = p.sideToMove;
        if (!playGameMove(p, m, CALLER_PGN)) {
            game.problem = quoted(moveLabel(p, san)) + " cannot be played";
            return;
        }
        if ((p.board[moveTo(m)] & 63) == KING) p.kingSquare[side] = moveTo(m);
        game.plies.push_back(PgnPly{m, {}});
        if (!glyph.empty()) game.plies.back().notes.push_back(glyph);
    }
};

// The tag section: tags, blank lines and "%" lines until the first
// character of the movetext, which is left unread.
void readTags(PgnInput& in, PgnGame& game) {
    for (;;) {
        const int column = in.column;
        const int c = peek(in);
        if (c == END) return;
        if (c == '%' && column == 0) {
            skipLine(in);
            continue;
        }
        if (c != '[' && !isBlank(c)) return;
        next(in);
        if (c != '[') continue;
        PgnTag tag;
        std::string problem;
        if (readTag(in, tag, problem)) game.tags.push_back(std::move(tag));
        else game.notices.push_back(problem);
    }
}

// The movetext up to the result token, the next game's tags or the end.
void readMovetext(PgnInput& in, Reading& r) {
    std::string token;
    for (;;) {
        const int column = in.column;
        int c = peek(in);
        // "[" is a token of its own: a tag, so the next game, even glued to
        // a result ("1-0[Event").
        if (c == END || c == '[') return;
        next(in);
        if (isBlank(c)) continue;
        if (c == '%' && column == 0) {
            skipLine(in);
            continue;
        }
        r.movetextBegun = true;
        switch (c) {
            case '{': r.notes().push_back(braceComment(in)); continue;
            case ';': r.notes().push_back(lineComment(in)); continue;
            case '(': r.notes().push_back(variation(in)); continue;
            case ')':
            case '}': continue;
            case '$': {
                std::string glyph = "$";
                while (isDigit(peek(in))) glyph += (char)next(in);
                if (glyph.size() > 1) r.notes().push_back(glyph);
                continue;
            }
            default: break;
        }
        token.assign(1, (char)c);
        while (!endsToken(peek(in))) {
            c = next(in);
            if (token.size() <= TOKEN_MAX) token += (char)c;
        }
        if (isResultToken(token)) {
            r.game.termination = token;
            return;
        }
        if (token.size() > TOKEN_MAX) {
            r.hasTokens = true;
            if (r.game.problem.empty()) r.game.problem = "a word of more than " + std::to_string(TOKEN_MAX) + " characters";
            continue;
        }
        r.move(token);
    }
}

}  // namespace

bool readPgnGame(PgnInput& in, PgnGame& game, bool playMoves) {
    for (;;) {
        game = PgnGame{};
        readTags(in, game);
        Reading r{game, playMoves, nullptr};
        r.setUp();
        readMovetext(in, r);
        // Comments alone, without tags or moves (after the last result),
        // are no game.
        if (!game.tags.empty() || r.hasTokens || !game.termination.empty()) return true;
        if (!r.movetextBegun) return false;
    }
}

std::string pgnTagValue(const PgnGame& game, const char* name) {
    for (const PgnTag& tag : game.tags)
        if (tag.name == name) return tag.value;
    return "";
}

std::string pgnTagLine(const PgnTag& tag) {
    std::string line = "[" + tag.name + " \"";
    for (char c : tag.value) {
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    return line + "\"]";
}

std::string pgnResult(const PgnGame& game) {
    if (!game.termination.empty()) return game.termination;
    const std::string tag = pgnTagValue(game, "Result");
    return isResultToken(tag) ? tag : "*";
}

std::string pgnTextAsUtf8(const std::string& text) {
    if (validUtf8(text)) return text;
    std::string out;
    for (char ch : text) {
        const unsigned char c = (unsigned char)ch;
        if (c < 0x80) {
            out += ch;
        } else {
            out += (char)(0xC0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3F));
        }
    }
    return out;
}
