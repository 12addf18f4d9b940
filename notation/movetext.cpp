/*
 * Writes moves as text in two forms. moveToText gives the fixed five-character coordinate form.
 * moveToSan builds short algebraic text from the position before the move: castling by the king's
 * two-square step, pawn moves by file, and other pieces by letter with a hint from disambiguation.
 * That hint comes from the legal moves of a copy of the position, so it only separates pieces that
 * can really reach the target square.
 */
#include "notation/movetext.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/movegen.h"
#include "engine/report.h"

namespace {

char pieceLetter(int type) {
    switch (type) {
        case KNIGHT: return 'N';
        case BISHOP: return 'B';
        case ROOK: return 'R';
        case QUEEN: return 'Q';
        case KING: return 'K';
        default: return 0;
    }
}

char fileLetter(int sq) { return (char)('a' + (sq & 7)); }
char rankDigit(int sq) { return (char)('1' + (sq >> 3)); }

// The hint that tells the move apart from the other legal moves of the
// same kind of piece to the same square: the from-file where that is
// enough, else the from-rank, else both. Pieces that cannot legally go
// there (a pinned knight) need no telling apart. Legal moves exist only
// for the side to move.
int disambiguation(const Position& p, int side, int from, int to, char* hint) {
    if (side != p.sideToMove) return 0;
    // The move generator runs on a copy, so p stays exactly as the caller passed it.
    auto copy = std::make_unique<Position>(p);
    MoveList legal;
    generateMoves(*copy, legal, false);
    bool others = false, sameFile = false, sameRank = false;
    for (int k = 0; k < legal.count; ++k) {
        const Move m = legal.entries[k].move;
        const int other = moveFrom(m);
        // board values are compared whole, so only pieces of the same type and colour count as
        // rivals; the moving piece itself is skipped.
        if (moveTo(m) != to || other == from || p.board[other] != p.board[from]) continue;
        others = true;
        sameFile = sameFile || (other & 7) == (from & 7);
        sameRank = sameRank || (other >> 3) == (from >> 3);
    }
    if (!others) return 0;
    // Knights on b1 and f3 both going to d2 differ in file, giving "b" and "Nbd2"; rooks on a1 and
    // a5 going to a3 share a file, giving "1" and "R1a3".
    if (!sameFile) {
        hint[0] = fileLetter(from);
        return 1;
    }
    if (!sameRank) {
        hint[0] = rankDigit(from);
        return 1;
    }
    hint[0] = fileLetter(from);
    hint[1] = rankDigit(from);
    return 2;
}

}  // namespace

void moveToText(char* buffer, Move m) {
    // Bytes 5 to 7 are zero so the text ends after five characters in an eight-byte buffer; byte 4
    // stays a blank unless a promotion letter replaces it.
    buffer[5] = buffer[6] = buffer[7] = 0;
    buffer[0] = fileLetter(moveFrom(m));
    buffer[1] = rankDigit(moveFrom(m));
    buffer[2] = fileLetter(moveTo(m));
    buffer[3] = rankDigit(moveTo(m));
    buffer[4] = ' ';
    if (!moveIsEnPassant(m)) {
        // En-passant moves never get a letter; only knight, bishop, rook or queen in these bits
        // become one.
        int promotion = (m >> 20) & 63;
        if (promotion == KNIGHT || promotion == BISHOP || promotion == ROOK || promotion == QUEEN)
            buffer[4] = pieceLetter(promotion);
    }
}

void moveToSan(const Position& p, int side, Move m, char* buffer) {
    memset(buffer, 0, MOVE_TEXT_SIZE);
    const int from = moveFrom(m), to = moveTo(m);
    const int captured = moveCaptured(m), promotion = movePromotion(m);
    const int piece = p.board[from];
    const int type = piece & 63;
    // The mismatch is only reported; the text below is still built from the board as it stands.
    if (piece == EMPTY || ((piece & BLACK_BIT) ? BLACK : WHITE) != side)
        reportMessage("Output: strange situation %d %d", piece, side);

    int n = 0;
    // Castling is recognised only by the king's step from e1 or e8 to the g- or c-file.
    if (type == KING && ((from == Sq::e1 && to == Sq::g1) || (from == Sq::e8 && to == Sq::g8))) {
        strcpy(buffer, "O-O");
        n = 3;
    } else if (type == KING && ((from == Sq::e1 && to == Sq::c1) || (from == Sq::e8 && to == Sq::c8))) {
        strcpy(buffer, "O-O-O");
        n = 5;
    } else if (type == PAWN) {
        buffer[n++] = fileLetter(from);
        if (captured != 0 || moveIsEnPassant(m)) {
            buffer[n++] = 'x';
            buffer[n++] = fileLetter(to);
        }
        buffer[n++] = rankDigit(to);
        if (promotion != 0 && pieceLetter(promotion & 63)) {
            buffer[n++] = '=';
            buffer[n++] = pieceLetter(promotion & 63);
        }
    } else {
        if (pieceLetter(type)) buffer[n++] = pieceLetter(type);
        // A side has one king, so a king's move needs no hint.
        if (type != KING) n += disambiguation(p, side, from, to, buffer + n);
        if (captured != 0) buffer[n++] = 'x';
        buffer[n++] = fileLetter(to);
        buffer[n++] = rankDigit(to);
    }
    while (n < 5) buffer[n++] = ' ';
}
