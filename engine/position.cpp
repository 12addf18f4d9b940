/*
 * Keeps a Position's derived data in step with its board array: per-colour placement wrappers,
 * clearing of every bitboard, a hash key and per-side material recomputed from scratch, and setup
 * of the start or an empty board. Setup writes the board bytes first. It then places each piece on
 * the bitboards, because placement reads the code back from the board, and only then derives key
 * and material, which depend on both.
 */
#include "engine/position.h"

#include <cstring>

#include "engine/game.h"
#include "engine/move.h"

constexpr std::array<int, 64> defaultPieceValue = {
    0, 100, 335, 0, 335, 0, 0, 0, 560, 0, 0, 0, 0, 0, 0, 0,
    1020, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    3000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// The table in use; computeMaterial reads it, so material sums made before it changes keep the old
// values.
std::array<int, 64> pieceValue = defaultPieceValue;



void addWhitePiece(Position& p, int sq) { addPieceOf<WHITE>(p, sq); }
void addBlackPiece(Position& p, int sq) { addPieceOf<BLACK>(p, sq); }
void removeWhitePiece(Position& p, int sq, int code) { removePieceOf<WHITE>(p, sq, code); }
void removeBlackPiece(Position& p, int sq, int code) { removePieceOf<BLACK>(p, sq, code); }

void clearBitboards(Position& p) {
    p.whitePieces = p.blackPieces = p.occupied = 0;
    p.occupiedFiles = p.occupiedDiagA1H8 = p.occupiedDiagA8H1 = 0;
    for (int c = 0; c < 2; c++) {
        p.kings[c] = p.queens[c] = p.rooks[c] = p.bishops[c] = p.knights[c] = p.pawns[c] = 0;
        p.pieceCount[c] = 0;
    }
}

uint64_t computeHashKey(const Position& p) {
    uint64_t key = 0;
    // Every square contributes through the key of its code, empty squares included.
    for (int sq = 0; sq < 64; sq++) key ^= pieceKeys[sq][pieceKeyIndex[p.board[sq]]];
    // Black to move complements the whole key instead of mixing in a side key.
    if (p.sideToMove == BLACK) key = ~key;
    // An en-passant square outside the board cannot come from play; it is
    // keyed as none rather than read out of bounds.
    return key ^ epKeys[p.epSquare < 64 ? p.epSquare : 0];
}

void computeMaterial(Position& p) {
    for (int c = 0; c < 2; c++) {
        int32_t sum = 0;
        for (Bitboard set = c == WHITE ? p.whitePieces : p.blackPieces; set; set &= set - 1)
            sum += pieceValue[p.board[bitScan(set)] & 63];
        p.material[c] = sum;
    }
}

void setUpPosition(Position& p, bool initial) {
    p.sideToMove = WHITE;
    p.material[WHITE] = p.material[BLACK] = 0;
    p.plyCount = 0;
    p.droppedPlies = 0;
    p.reversiblePlies = 0;
    memset(p.board, 0, sizeof p.board);
    clearBitboards(p);

    if (initial) {
        static const uint8_t backRank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
        for (int f = 0; f < 8; f++) {
            p.board[f] = backRank[f];
            p.board[8 + f] = PAWN;
            p.board[48 + f] = PAWN | BLACK_BIT;
            p.board[56 + f] = backRank[f] | BLACK_BIT;
        }
        // A second loop, because addPieceOf reads p.board and so every byte must be written first.
        for (int f = 0; f < 8; f++) {
            addWhitePiece(p, f);
            addWhitePiece(p, 8 + f);
            addBlackPiece(p, 48 + f);
            addBlackPiece(p, 56 + f);
        }
        p.castling = BLACK_KINGSIDE | BLACK_QUEENSIDE | WHITE_KINGSIDE | WHITE_QUEENSIDE;
        p.epSquare = 0;
        p.halfmoveClock = 0;
        p.fullmoveNumber = 1;
    } else {
        // An empty board leaves the en-passant square, the move counters and the king squares as
        // they were.
        p.castling = 0;
    }
    // Computed only after the board and side to move are final, since the key reads both.
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

void resetToStartPosition(Position& p) {
    p.plyCount = 0;
    setUpPosition(p, true);
}
