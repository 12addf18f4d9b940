#include "notation/movetext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/report.h"
#include "notation/sanreader.h"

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

bool knightStepApart(int a, int b) {
    int df = std::abs((a & 7) - (b & 7));
    int dr = std::abs((a >> 3) - (b >> 3));
    return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

bool rookReaches(const uint8_t* board, int from, int to) {
    bool sameLine = (from & 7) == (to & 7) || (from >> 3) == (to >> 3);
    return sameLine && pathClear(board, from, to);
}

// The first other piece of the mover's kind and colour (ascending squares)
// that also reaches the to-square; -1 when there is none.
int otherPieceReaching(const Position& p, int from, int to, int piece) {
    int type = piece & 63;
    for (int sq = 0; sq < 64; ++sq) {
        if (sq == from || sq == to || p.board[sq] != piece) continue;
        if (type == KNIGHT ? knightStepApart(sq, to) : rookReaches(p.board, sq, to)) return sq;
    }
    return -1;
}

}  // namespace

void moveToText(char* buffer, Move m) {
    buffer[5] = buffer[6] = buffer[7] = 0;
    buffer[0] = fileLetter(moveFrom(m));
    buffer[1] = rankDigit(moveFrom(m));
    buffer[2] = fileLetter(moveTo(m));
    buffer[3] = rankDigit(moveTo(m));
    buffer[4] = ' ';
    if (!moveIsEnPassant(m)) {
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
    if (piece == EMPTY || ((piece & BLACK_BIT) ? BLACK : WHITE) != side)
        reportMessage("Output: strange situation %d %d", piece, side);

    int n = 0;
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
        if (type == KNIGHT || type == ROOK) {
            int other = otherPieceReaching(p, from, to, piece);
            if (other >= 0) buffer[n++] = (other & 7) == (from & 7) ? rankDigit(from) : fileLetter(from);
        }
        if (captured != 0) buffer[n++] = 'x';
        buffer[n++] = fileLetter(to);
        buffer[n++] = rankDigit(to);
    }
    while (n < 5) buffer[n++] = ' ';
}
