#include "notation/pgn.h"

#include <cstring>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "engine/report.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "notation/sanreader.h"

namespace {

const char* const NOT_READ_TO_END = "Input file not read until the end";

// Prompts for the user to fill in; the loader skips them like tags.
const char* const TAG_PROMPTS =
    "[Event ...]:\n"
    "[Site ...]:\n"
    "[Date ...]:\n"
    "[Round ...]:\n"
    "[White ...]:\n"
    "[Black ...]:\n";
const char* const RESULT_PROMPT = "[Result ...]:\n";
const char* const LAST_PROMPTS = "[TimeControl ...]:\n";

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// The writer and the reader agree on every legal move; should a text ever
// read as another piece's move, the file names the from-square in full
// ("Qd1f3") rather than lose the game.
void sanForFile(Position& p, Move m, char* text) {
    const int side = p.sideToMove;
    moveToSan(p, side, m, text);
    const int from = moveFrom(m), to = moveTo(m);
    const int type = p.board[from] & 63;
    if (type != KNIGHT && type != BISHOP && type != ROOK && type != QUEEN) return;
    char plain[MOVE_TEXT_SIZE] = {};
    for (int i = 0; i < MOVE_TEXT_SIZE - 1 && text[i] && text[i] != ' '; ++i) plain[i] = text[i];
    MoveList legal;
    generateMoves(p, legal, false);
    const Move read = sanToMove(p, side, plain, legal);
    if (read != SAN_NO_MOVE && moveFrom(read) == from && moveTo(read) == to) return;
    snprintf(text, MOVE_TEXT_SIZE, "%c%c%c%s%c%c", plain[0], 'a' + (from & 7), '1' + (from >> 3),
             moveCaptured(m) != 0 ? "x" : "", 'a' + (to & 7), '1' + (to >> 3));
}

namespace {

// Reads to the end of the line; false at the end of the file.
bool skipLine(FILE* f) {
    int c;
    while ((c = fgetc(f)) != EOF)
        if (c == '\n') return true;
    return false;
}

// The value of a [FEN "..."] tag; the rest of the line is left unread.
// False when the value does not end on its line or is longer than any FEN.
bool readFenTag(FILE* f, char* fen) {
    int length = 0;
    for (int c = fgetc(f); c != '"'; c = fgetc(f)) {
        if (c == EOF || c == '\n' || length >= POSITION_LINE_MAX) return false;
        fen[length++] = (char)c;
    }
    fen[length] = 0;
    return true;
}

// After the first line: every line that begins with "[" (a tag or a prompt)
// and every blank line belongs to the header, however many there are. The
// value of a FEN tag goes into fen; returns false when it is unusable.
bool skipHeader(FILE* f, char* fen) {
    for (;;) {
        int c = fgetc(f);
        while (c == ' ' || c == '\t' || c == '\r') c = fgetc(f);
        if (c == '\n') continue;
        if (c != '[') {
            if (c != EOF) ungetc(c, f);
            return true;
        }
        char name[5];
        int length = 0;
        for (c = fgetc(f); c != EOF && c != '\n' && c != ' ' && length < 4; c = fgetc(f)) name[length++] = (char)c;
        name[length] = 0;
        if (c == ' ' && strcmp(name, "FEN") == 0) {
            while (c == ' ') c = fgetc(f);
            if (c != '"' || !readFenTag(f, fen)) return false;
            c = 0;
        }
        if (c != '\n' && !skipLine(f)) return true;
    }
}

// Sets up p from the text of a FEN tag as the start of the game.
const char* setUpFromFen(Game& g, const char* fen) {
    Position& p = g.position;
    setUpPosition(p, false);
    const char* message = readFenBoard(p, fen);
    if (*message) {
        setUpPosition(p, true);
        clearGameStartPosition(g);
        return message;
    }
    const char* blank = strchr(fen, ' ');
    readFenFields(p, blank ? blank + 1 : "", false);
    setGameStartPosition(g, p);
    return "";
}

bool isResult(const char* token) {
    return strcmp(token, "*") == 0 || strcmp(token, "1-0") == 0 || strcmp(token, "0-1") == 0 ||
           strcmp(token, "1/2-1/2") == 0;
}

// The move text after a move number ("12.", "12...", "1.e4"); a token that
// is all number is empty afterwards. Digits without a full stop are no
// number and stay.
const char* afterMoveNumber(const char* token) {
    size_t digits = 0;
    while (isDigit(token[digits])) ++digits;
    size_t dots = digits;
    while (token[dots] == '.') ++dots;
    return dots > digits ? token + dots : token;
}

// The legal move of p that the SAN reader's word stands for: a capture,
// promotion or en-passant word must match whole, a plain word on its from-
// and to-square. NULL_MOVE when there is none.
Move matchLegalMove(Position& p, Move m) {
    MoveList moves;
    generateMoves(p, moves, false);
    for (int k = 0; k < moves.count; ++k) {
        const Move legal = moves.entries[k].move;
        if (m >= 4096 ? legal == m : ((legal ^ m) & 4095) == 0) return legal;
    }
    return NULL_MOVE;
}

// Plays one move token. Returns "" or the loader's message.
const char* playToken(Position& p, const char* text) {
    const int side = p.sideToMove;
    MoveList legalMoves;
    generateMoves(p, legalMoves, false);
    const Move m = sanToMove(p, side, text, legalMoves);
    if (m == SAN_NO_MOVE) return NOT_READ_TO_END;

    const Move legal = matchLegalMove(p, m);
    if (legal == NULL_MOVE) {
        // Skipping it would give every later move to the wrong side.
        char coordinates[MOVE_TEXT_SIZE];
        moveToText(coordinates, m);
        reportMessage("Invalid move: %s (%d).", coordinates, (int)m);
        return NOT_READ_TO_END;
    }
    if (!playGameMove(p, legal, CALLER_PGN)) return NOT_READ_TO_END;
    if ((p.board[moveTo(legal)] & 63) == KING) p.kingSquare[side] = moveTo(legal);
    return "";
}

// Castling rights are left as the replay kept them: the moves of the game
// take each right away when its king or rook moves or the rook is taken.
const char* replayMoves(Position& p, FILE* f) {
    char token[PGN_TOKEN_MAX + 1];
    for (;;) {
        int c = fgetc(f);
        // "[" begins the next game's tags, even glued to a result.
        if (c == EOF || c == '*' || c == '[') return "";
        if (isSpace(c)) continue;
        if (c == '{') {
            while (c != EOF && c != '}') c = fgetc(f);
            continue;
        }
        if (c == ';') {
            while (c != EOF && c != '\n') c = fgetc(f);
            continue;
        }
        // A variation, with the variations and comments inside it: moves
        // that were not played.
        if (c == '(') {
            for (int depth = 1; depth > 0 && c != EOF;) {
                c = fgetc(f);
                if (c == '(') depth++;
                else if (c == ')') depth--;
                else if (c == '{') while (c != EOF && c != '}') c = fgetc(f);
            }
            continue;
        }
        int length = 0;
        bool readable = true;
        for (; c != EOF && !isSpace(c) && c != '{' && c != '['; c = fgetc(f)) {
            if (c < 33 || c > 126) readable = false;
            if (length < PGN_TOKEN_MAX) token[length++] = (char)c;
            else readable = false;
        }
        if (c == '{' || c == '[') ungetc(c, f);
        token[length] = 0;
        if (!readable) return NOT_READ_TO_END;
        if (isResult(token)) return "";
        // A numeric annotation glyph ("$2") judges the move before it, and
        // so do the marks "!" and "?" after a move.
        if (token[0] == '$') continue;
        while (length > 0 && (token[length - 1] == '!' || token[length - 1] == '?')) token[--length] = 0;
        const char* text = afterMoveNumber(token);
        if (*text == 0) continue;
        const char* message = playToken(p, text);
        if (*message) return message;
    }
}

}  // namespace

std::string completeGameFileName(const char* name) {
    std::string fileName = name;
    if (fileName.find('.') == std::string::npos) fileName += ".pgn";
    return fileName;
}

const char* saveGame(const Game& g, const char* fileName, const char* result) {
    const Position& p = g.position;
    FILE* f = fopen(completeGameFileName(fileName).c_str(), "w");
    if (!f) return "Cannot open output file";
    bool written = fputs(TAG_PROMPTS, f) >= 0;
    if (*result) written = fprintf(f, "[Result \"%s\"]\n", result) > 0 && written;
    else written = fputs(RESULT_PROMPT, f) >= 0 && written;
    written = fputs(LAST_PROMPTS, f) >= 0 && written;

    // A game from a set-up position carries its start as a FEN tag; its
    // moves are numbered on from there, Black's first move after "...".
    Position replay{};
    if (g.start) {
        replay = *g.start;
        char fen[FEN_TEXT_SIZE];
        writeFen(replay, fen, sizeof fen);
        fen[strcspn(fen, "\n")] = 0;
        written = fprintf(f, "[SetUp \"1\"]\n[FEN \"%s\"]\n", fen) > 0 && written;
    } else {
        setUpPosition(replay, true);
    }
    const int first = replay.plyCount;
    const int blackFirst = replay.sideToMove == BLACK ? 1 : 0;
    const int firstNumber = g.start ? replay.fullmoveNumber : 1;
    const int end = p.plyCount < MAX_GAME_PLIES ? p.plyCount : MAX_GAME_PLIES;
    char line[PGN_LINE_SIZE];
    int used = 0;
    for (int i = first; i < end; ++i) {
        // The ply's place in the layout: even for White, odd for Black.
        const int ply = i - first + blackFirst;
        const Move m = p.moveHistory[i];
        char san[MOVE_TEXT_SIZE];
        sanForFile(replay, m, san);
        const int number = firstNumber + ply / 2;
        if (ply % 2 == 0 || i == first) used = 0;
        const int room = PGN_LINE_SIZE - used;
        int n;
        if (ply % 2 == 0) n = snprintf(line, (size_t)room, "%3d. %s", number, san);
        else if (i == first) n = snprintf(line, (size_t)room, "%3d. ...   %s", number, san);
        else n = snprintf(line + used, (size_t)room, " %s", san);
        used += n < room ? n : room - 1;
        if (ply % 2 == 1 || i == end - 1) {
            written = fputs(line, f) >= 0 && written;
            if (ply > 1 && ply % 10 == 1) written = fputc('\n', f) != EOF && written;
        }
        makeMoveForDisplay(replay, m);
    }
    if (*result) written = fprintf(f, "%s%s", end > first ? " " : "", result) > 0 && written;
    written = fputc('\n', f) != EOF && written;
    if (fclose(f) != 0 || !written) return "Cannot write output file";
    return "";
}

const char* loadGame(Game& g, const char* fileName) {
    FILE* f = fopen(completeGameFileName(fileName).c_str(), "r");
    if (!f) return "Cannot open input game file";
    const char* message = loadGameFromStream(g, f);
    fclose(f);
    return message;
}

const char* loadGameFromStream(Game& g, FILE* f) {
    int c = fgetc(f);
    if (c != '[') return "Wrong file type?";
    // The first word decides; only its first characters need keeping.
    char word[8];
    int length = 0;
    for (; c != EOF && !isSpace(c); c = fgetc(f))
        if (length < 7) word[length++] = (char)c;
    word[length] = 0;
    if (strcmp(word, "[Event") != 0 && strcmp(word, "MOVES") != 0)
        return "Invalid input file (not starting with [Event...])";
    if (c != '\n' && !skipLine(f)) return "";
    char fen[POSITION_LINE_MAX + 1] = "";
    if (!skipHeader(f, fen)) return FEN_FORMAT_ERROR;
    if (*fen) {
        const char* message = setUpFromFen(g, fen);
        if (*message) return message;
    }
    return replayMoves(g.position, f);
}
