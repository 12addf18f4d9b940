/*
 * Reads and writes positions as FEN and EPD text. A load clears the position and fills the board
 * square by square through readFenBoardChar. readFenFields then sets the side to move, castling
 * rights, en-passant square and, for FEN, the two counters, recomputes key and material, and for
 * EPD collects the "bm" moves into epdBestMoves. Only a board that parsed becomes the game's start
 * position. writeFen builds the text back from the board, writing castling rights only where king
 * and rook still stand.
 */
#include "notation/fen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/report.h"
#include "engine/movegen.h"
#include "notation/sanreader.h"

// Cleared and refilled only by EPD loads; a FEN load leaves the moves of the last suite line in
// place.
EpdBestMoves epdBestMoves = {{}, 0};

namespace {

// Maps FEN reading order (a8 first along each rank, down to h1) onto squares numbered from a1 = 0:
// k = 0 gives 56 (a8), k = 8 gives 48 (a7), k = 63 gives 7 (h1).
int squareOfCounter(int k) { return (7 - k / 8) * 8 + k % 8; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A field ends at the string's end, at a blank or at a line end.
bool endsField(char c) { return c == 0 || isBlank(c) || c == '\n' || c == '\r'; }

int pieceCodeOfLetter(char c) {
    switch (c) {
        case 'P': return PAWN;
        case 'N': return KNIGHT;
        case 'B': return BISHOP;
        case 'R': return ROOK;
        case 'Q': return QUEEN;
        case 'K': return KING;
        case 'p': return PAWN | BLACK_BIT;
        case 'n': return KNIGHT | BLACK_BIT;
        case 'b': return BISHOP | BLACK_BIT;
        case 'r': return ROOK | BLACK_BIT;
        case 'q': return QUEEN | BLACK_BIT;
        case 'k': return KING | BLACK_BIT;
        default: return EMPTY;
    }
}

// Piece codes are taken as one bit per type in the low six bits, in the order P N B R Q K. OR-ing
// 32 lower-cases the letter for black, and any other code gives '?'.
char letterOfPieceCode(int code) {
    static const char* const letters = "PNBRQK";
    for (int i = 0; i < 6; ++i)
        if ((code & 63) == (1 << i)) return (code & BLACK_BIT) ? (char)(letters[i] | 32) : letters[i];
    return '?';
}

// A non-negative decimal number at text[i], kept below a billion; -1 when
// the field does not start with a digit. i moves past the field.
int readCounter(const char* text, size_t& i) {
    if (text[i] < '0' || text[i] > '9') {
        while (!endsField(text[i])) ++i;
        return -1;
    }
    int value = 0;
    // Digits stop adding once the value reaches nine digits, so "1234567890" reads as 123456789.
    for (; text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < 100000000) value = value * 10 + (text[i] - '0');
    while (!endsField(text[i])) ++i;
    return value;
}

// The square an en-passant capture would move to must be the one a pawn of
// the side not to move has just passed over: empty, with that pawn in front
// of it and the pawn's start square empty.
bool passedOverSquare(const Position& p, int sq) {
    const bool whiteToMove = p.sideToMove == WHITE;
    // With white to move the target must lie on the sixth rank (row 5), with black on the third
    // (row 2). For e6 (44) with white to move, the black pawn must stand on e5 (36) and e7 (52)
    // must be empty.
    if ((sq >> 3) != (whiteToMove ? 5 : 2)) return false;
    const int passer = whiteToMove ? sq - 8 : sq + 8;
    const int start = whiteToMove ? sq + 8 : sq - 8;
    const int enemyPawn = whiteToMove ? (PAWN | BLACK_BIT) : PAWN;
    return p.board[sq] == EMPTY && p.board[start] == EMPTY && p.board[passer] == enemyPawn;
}

// The position record keeps an en-passant square only while a pawn of the
// side to move stands beside the passed pawn; otherwise the key would differ
// from the same position reached by play.
bool captureIsPossible(const Position& p, int sq) {
    const int passer = p.sideToMove == WHITE ? sq - 8 : sq + 8;
    const int ownPawn = p.sideToMove == WHITE ? PAWN : (PAWN | BLACK_BIT);
    // The file tests keep passer - 1 and passer + 1 from wrapping onto another rank: a passer on
    // the a-file only looks at the b-file.
    return ((passer & 7) > 0 && p.board[passer - 1] == ownPawn) || ((passer & 7) < 7 && p.board[passer + 1] == ownPawn);
}

// Finds the first "bm" anywhere in the operations and skips the character after it. It then reads
// blank-separated SAN tokens, each matched against the legal moves generated once here. Tokens
// that match none are dropped, a token is cut at SAN_TOKEN_MAX + 1 characters, and at most
// EPD_BEST_MOVES_MAX moves are kept.
void readBestMoves(Position& p, const char* ops) {
    const char* bm = strstr(ops, "bm");
    if (!bm) return;
    size_t i = 2;
    if (bm[i]) ++i;
    MoveList legal;
    generateMoves(p, legal, false);
    char token[SAN_TOKEN_MAX + 2];
    for (;;) {
        while (isBlank(bm[i])) ++i;
        int n = 0;
        while (n <= SAN_TOKEN_MAX && bm[i] && !isBlank(bm[i]) && bm[i] != ';' && bm[i] != '\n' && bm[i] != '\r')
            token[n++] = bm[i++];
        token[n] = 0;
        if (n > 0 && epdBestMoves.count < EPD_BEST_MOVES_MAX) {
            Move m = sanToMove(p, p.sideToMove, token, legal);
            if (m != SAN_NO_MOVE) epdBestMoves.moves[epdBestMoves.count++] = m;
        }
        // Only a blank after a token leads to another one; a ';', a line end, the string's end or
        // the rest of a cut token stops the list.
        if (!isBlank(bm[i])) break;
    }
}

}  // namespace

// A piece letter is placed and added to its side's pieces. A digit clears that many squares,
// counting k on even past the board. A '/' is accepted only at a rank boundary.
const char* readFenBoardChar(Position& p, char c, int& k) {
    if (k > 63) return "";
    const int code = pieceCodeOfLetter(c);
    if (code != EMPTY) {
        const int sq = squareOfCounter(k);
        p.board[sq] = (uint8_t)code;
        if (code & BLACK_BIT) addBlackPiece(p, sq);
        else addWhitePiece(p, sq);
        // Records the king's square; a second king of the same colour overwrites the first.
        if ((code & 63) == KING) p.kingSquare[(code & BLACK_BIT) ? BLACK : WHITE] = sq;
        ++k;
        return "";
    }
    if (c >= '0' && c <= '8') {
        for (int n = c - '0'; n > 0; --n, ++k)
            if (k < 64) p.board[squareOfCounter(k)] = EMPTY;
        return "";
    }
    // k % 8 == 0 means the rank before is complete, so a '/' in mid-rank is a format error.
    if (c == '/' && k % 8 == 0) return "";
    return FEN_FORMAT_ERROR;
}

// Stops as soon as 64 squares are counted, so the text after the board is never read here; a
// string that ends first is a format error.
const char* readFenBoard(Position& p, const char* fen) {
    int k = 0;
    for (size_t i = 0; k < 64; ++i) {
        if (fen[i] == 0) return FEN_FORMAT_ERROR;
        const char* message = readFenBoardChar(p, fen[i], k);
        if (*message) return message;
    }
    return "";
}

// The side to move is found by scanning to the first 'w' or 'b'; without one, every field keeps
// the default set above. With black to move, a null move is played from white's side on a freshly
// keyed position, and the clock and move number are then set back to their defaults.
void readFenFields(Position& p, const char* text, bool epd) {
    // Nothing of an earlier position may survive in the fields FEN sets.
    p.castling = 0;
    p.epSquare = 0;
    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    // Only EPD loads clear the list, since only they refill it.
    if (epd) epdBestMoves.count = 0;

    size_t i = 0;
    while (text[i] && text[i] != 'w' && text[i] != 'b') ++i;
    if (text[i]) {
        p.sideToMove = WHITE;
        if (text[i] == 'b') {
            p.hashKey = computeHashKey(p);
            playGameMove(p, NULL_MOVE, CALLER_FEN);
            p.sideToMove = BLACK;
            p.halfmoveClock = 0;
            p.fullmoveNumber = 1;
        }
        ++i;

        while (isBlank(text[i])) ++i;
        // Each castling letter counts only while king and rook stand on their start squares; any
        // other character, '-' included, is ignored.
        for (; !endsField(text[i]); ++i) {
            switch (text[i]) {
                case 'K': if (p.board[4] == KING && p.board[7] == ROOK) p.castling |= WHITE_KINGSIDE; break;
                case 'Q': if (p.board[4] == KING && p.board[0] == ROOK) p.castling |= WHITE_QUEENSIDE; break;
                case 'k':
                    if (p.board[60] == (KING | BLACK_BIT) && p.board[63] == (ROOK | BLACK_BIT)) p.castling |= BLACK_KINGSIDE;
                    break;
                case 'q':
                    if (p.board[60] == (KING | BLACK_BIT) && p.board[56] == (ROOK | BLACK_BIT)) p.castling |= BLACK_QUEENSIDE;
                    break;
                default: break;
            }
        }

        while (isBlank(text[i])) ++i;
        const size_t field = i;
        while (!endsField(text[i])) ++i;
        const size_t fieldLength = i - field;
        // A field of two or more characters is read as a square from its first two characters; '-'
        // or an empty field leaves no en-passant square.
        if (fieldLength >= 2 && !(text[field] == '-' && fieldLength == 1)) {
            const int file = text[field] - 'a', rank = text[field + 1] - '1';
            // A square that no pawn has just passed over is reported and dropped; a valid one is
            // kept only when captureIsPossible finds a capturing pawn.
            if (file < 0 || file > 7 || rank < 0 || rank > 7 || !passedOverSquare(p, rank * 8 + file)) {
                reportMessage("Problem with epTargetSquare in fen string\n\n");
            } else if (captureIsPossible(p, rank * 8 + file)) {
                p.epSquare = (uint32_t)(rank * 8 + file);
            }
        }

        // EPD lines carry operations where FEN has its two counters, so in EPD both counters keep
        // their defaults.
        if (!epd) {
            while (isBlank(text[i])) ++i;
            const int halfmoves = readCounter(text, i);
            while (isBlank(text[i])) ++i;
            const int fullmoves = readCounter(text, i);
            // A counter that does not start with a digit reads as -1 and keeps the default.
            if (halfmoves >= 0) p.halfmoveClock = halfmoves;
            // Puzzle files often number the first move 0.
            if (fullmoves >= 0) p.fullmoveNumber = fullmoves > 0 ? fullmoves : 1;
        }
    }

    // The draw rule counts from the half-moves the FEN says were played
    // without a capture or a pawn move.
    p.reversiblePlies = p.halfmoveClock;
    // Key and material are recomputed from the finished position, after every field has been read.
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
    // When plyCount shows earlier plies, the new key replaces the latest history entry.
    if (p.plyCount > 0) p.keyHistory[p.plyCount - 1] = p.hashKey;

    // Here i stands just after the en-passant field, so the operations begin at text + i.
    if (epd && text[i]) readBestMoves(p, text + i);
}

// Writes the FEN with a trailing newline into buffer, cut to fit size bytes including the
// terminator; nothing is written when size is 0 or below. A run of empty squares becomes one
// digit, flushed before the next piece or at the end of the rank.
void writeFen(const Position& p, char* buffer, int size) {
    char fen[FEN_TEXT_SIZE];
    int n = 0;
    int empty = 0;
    for (int k = 0; k < 64; ++k) {
        if (k > 0 && k % 8 == 0) {
            if (empty) fen[n++] = (char)('0' + empty);
            empty = 0;
            fen[n++] = '/';
        }
        const int piece = p.board[squareOfCounter(k)];
        if (piece == EMPTY) {
            ++empty;
            continue;
        }
        if (empty) fen[n++] = (char)('0' + empty);
        empty = 0;
        fen[n++] = letterOfPieceCode(piece);
    }
    if (empty) fen[n++] = (char)('0' + empty);
    n += snprintf(fen + n, sizeof fen - n, " %c ", p.sideToMove == BLACK ? 'b' : 'w');

    const int castlingStart = n;
    if ((p.castling & WHITE_KINGSIDE) && p.board[4] == KING && p.board[7] == ROOK) fen[n++] = 'K';
    if ((p.castling & WHITE_QUEENSIDE) && p.board[4] == KING && p.board[0] == ROOK) fen[n++] = 'Q';
    if ((p.castling & BLACK_KINGSIDE) && p.board[60] == (KING | BLACK_BIT) && p.board[63] == (ROOK | BLACK_BIT))
        fen[n++] = 'k';
    if ((p.castling & BLACK_QUEENSIDE) && p.board[60] == (KING | BLACK_BIT) && p.board[56] == (ROOK | BLACK_BIT))
        fen[n++] = 'q';
    // With no right left the field is '-'.
    if (n == castlingStart) fen[n++] = '-';

    fen[n++] = ' ';
    // epSquare 0 stands for no square.
    if (p.epSquare != 0 && p.epSquare < 64) {
        fen[n++] = (char)('a' + (p.epSquare & 7));
        fen[n++] = (char)('1' + (p.epSquare >> 3));
    } else {
        fen[n++] = '-';
    }
    snprintf(fen + n, sizeof fen - n, " %d %d\n", (int)p.halfmoveClock, (int)p.fullmoveNumber);
    if (size > 0) snprintf(buffer, (size_t)size, "%s", fen);
}

namespace {

// Sets up p from the text of one position; epd: operations instead of the
// counters.
const char* loadPositionText(Game& g, const char* text, bool epd) {
    Position& p = g.position;
    setUpPosition(p, false);
    const char* message = readFenBoard(p, text);
    if (*message) {
        // The game now begins at the standard start, so a copy kept from an
        // earlier load would replay its moves on the wrong board.
        setUpPosition(p, true);
        clearGameStartPosition(g);
        return message;
    }
    // The fields start after the first blank, which follows the board. Text without a blank reads
    // every field from an empty string, which leaves the defaults.
    const char* blank = strchr(text, ' ');
    readFenFields(p, blank ? blank + 1 : "", epd);
    // Only a parsed board becomes the game's start position; an en-passant problem is reported but
    // does not fail the load.
    setGameStartPosition(g, p);
    return "";
}

}  // namespace

const char* loadFenText(Game& g, const char* fen) { return loadPositionText(g, fen, false); }

// With isText false, nameOrText is a file name, given ".fen" when it has no dot. Only the file's
// first line, up to POSITION_LINE_MAX characters with its line end removed, is read, as FEN. With
// isText true, the text itself is read as EPD.
const char* loadPosition(Game& g, const char* nameOrText, bool isText) {
    char line[POSITION_LINE_MAX + 1] = "";
    const char* text = nameOrText;
    if (!isText) {
        std::string name = nameOrText;
        if (name.find('.') == std::string::npos) name += ".fen";
        FILE* f = fopen(name.c_str(), "r");
        if (!f) return "Cannot open input position file";
        // An empty file gives an empty line, which readFenBoard rejects as a format error.
        if (!fgets(line, sizeof line, f)) line[0] = 0;
        fclose(f);
        size_t length = strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
        text = line;
    }
    return loadPositionText(g, text, isText);
}

// Uses the same dot rule for the name as loadPosition. Returns "" on success, or a message when
// the file cannot be opened or written.
const char* savePosition(const Position& p, const char* name) {
    std::string fileName = name;
    if (fileName.find('.') == std::string::npos) fileName += ".fen";
    char fen[FEN_TEXT_SIZE];
    writeFen(p, fen, sizeof fen);
    FILE* f = fopen(fileName.c_str(), "w");
    if (!f) return "Cannot open output file";
    // fclose is checked as well, since buffered output may fail only when it is flushed.
    const bool written = fputs(fen, f) >= 0;
    if (fclose(f) != 0 || !written) return "Cannot write output file";
    return "";
}
