#include "support/test_position.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/bitboard.h"
#include "engine/game.h"
#include "engine/movegen.h"

namespace {

// Every test binary shares the start-up tables.
class TablesEnvironment : public testing::Environment {
public:
    void SetUp() override { initTables(); }
};

testing::Environment* const tablesEnvironment = testing::AddGlobalTestEnvironment(new TablesEnvironment);

uint8_t codeOf(char c) {
    uint8_t colour = isupper((unsigned char)c) ? 0 : BLACK_BIT;
    switch (tolower((unsigned char)c)) {
    case 'p': return PAWN | colour;
    case 'n': return KNIGHT | colour;
    case 'b': return BISHOP | colour;
    case 'r': return ROOK | colour;
    case 'q': return QUEEN | colour;
    case 'k': return KING | colour;
    default: return EMPTY;
    }
}

}  // namespace

void setUpTestPosition(Position& p, const char* text) {
    std::istringstream in(text);
    std::string placement, side, castling, ep;
    int halfmove = 0, fullmove = 1;
    in >> placement >> side >> castling >> ep >> halfmove >> fullmove;

    setUpPosition(p, false);
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            rank--;
            file = 0;
        } else if (isdigit((unsigned char)c)) {
            file += c - '0';
        } else {
            int sq = rank * 8 + file++;
            p.board[sq] = codeOf(c);
            if (p.board[sq] & BLACK_BIT)
                addBlackPiece(p, sq);
            else
                addWhitePiece(p, sq);
        }
    }
    p.sideToMove = side == "b" ? BLACK : WHITE;
    p.castling = 0;
    for (char c : castling) {
        if (c == 'K') p.castling |= WHITE_KINGSIDE;
        if (c == 'Q') p.castling |= WHITE_QUEENSIDE;
        if (c == 'k') p.castling |= BLACK_KINGSIDE;
        if (c == 'q') p.castling |= BLACK_QUEENSIDE;
    }
    p.epSquare = 0;
    if (ep.size() == 2) {
        int sq = (ep[1] - '1') * 8 + (ep[0] - 'a');
        int takerRank = p.sideToMove == WHITE ? 4 : 3;
        uint8_t taker = p.sideToMove == WHITE ? PAWN : PAWN | BLACK_BIT;
        int f = sq & 7;
        if ((f > 0 && p.board[takerRank * 8 + f - 1] == taker) || (f < 7 && p.board[takerRank * 8 + f + 1] == taker))
            p.epSquare = (uint32_t)sq;
    }
    p.halfmoveClock = halfmove;
    p.fullmoveNumber = fullmove;
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

Move testMove(Position& p, const char* text) {
    if (strlen(text) < 4) return NULL_MOVE;
    int from = (text[1] - '1') * 8 + (text[0] - 'a');
    int to = (text[3] - '1') * 8 + (text[2] - 'a');
    int promotion = text[4] ? codeOf(text[4]) & 63 : 0;
    int start = moveList.count;
    generateMoves(p, moveList, false);
    Move found = NULL_MOVE;
    for (int i = start; i < moveList.count; i++) {
        Move m = moveList.entries[i].move;
        if (moveFrom(m) == from && moveTo(m) == to && (movePromotion(m) & 63) == promotion) found = m;
    }
    moveList.count = start;
    return found;
}

void playTestMoves(Position& p, const char* moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        Move m = testMove(p, text.c_str());
        ASSERT_NE(m, NULL_MOVE) << "not a legal move: " << text;
        ASSERT_TRUE(playGameMove(p, m, 0));
    }
}
