// The position record: bitboards, board array, hash key, counters and the
// history of the half-moves played. Plain data: one block copy duplicates it.
#pragma once
#include <array>
#include <cstdint>
#include "engine/bitboard.h"
#include "engine/squares.h"

typedef uint32_t Move;

enum : int { WHITE = 0, BLACK = 1 };

// Piece codes: one-hot type, Black adds 128.
enum : uint8_t {
    EMPTY = 0, PAWN = 1, KNIGHT = 2, BISHOP = 4, ROOK = 8, QUEEN = 16, KING = 32,
    BLACK_BIT = 128
};

// Room in the move and key histories. The game record is refused further
// moves well before the end (see gameRecordFull), so that the deepest search
// line always fits on top of the longest game.
constexpr int HISTORY_SIZE = 1400;
constexpr int MAX_GAME_PLIES = HISTORY_SIZE - 400;

struct Position {
    Bitboard whitePieces;
    Bitboard blackPieces;
    Bitboard occupied;
    Bitboard occupiedFiles;
    Bitboard occupiedDiagA1H8;
    Bitboard occupiedDiagA8H1;
    Bitboard kings[2];
    Bitboard queens[2];
    Bitboard rooks[2];
    Bitboard bishops[2];
    Bitboard knights[2];
    Bitboard pawns[2];
    uint64_t hashKey;
    uint8_t board[64];
    int32_t pieceCount[2];
    int32_t material[2];
    int32_t reversiblePlies;
    int32_t kingSquare[2];
    uint32_t castling;
    uint32_t epSquare;
    int32_t halfmoveClock;
    int32_t fullmoveNumber;
    uint64_t keyHistory[HISTORY_SIZE];
    Move moveHistory[HISTORY_SIZE];
    int32_t plyCount;
    // Half-moves of the game that no longer stand in the histories (see
    // keepRecentRecord); plyCount + droppedPlies is the game's length.
    int32_t droppedPlies;
    uint8_t sideToMove;
};

// Castling bits.
enum : uint32_t {
    BLACK_KINGSIDE = 1, BLACK_QUEENSIDE = 2, WHITE_KINGSIDE = 4, WHITE_QUEENSIDE = 8,
    BLACK_CASTLED = 16, WHITE_CASTLED = 32
};

// The pair (White, Black) of bitboards of one piece type (code & 63);
// nullptr for a value that is no piece type.
inline Bitboard* piecePair(Position& p, int type) {
    switch (type) {
    case PAWN: return p.pawns;
    case KNIGHT: return p.knights;
    case BISHOP: return p.bishops;
    case ROOK: return p.rooks;
    case QUEEN: return p.queens;
    case KING: return p.kings;
    default: return nullptr;
    }
}

// Material value of each piece type, indexed by code & 63.
extern std::array<int, 64> pieceValue;
// The values pieceValue starts from; a new game may add random offsets.
extern const std::array<int, 64> defaultPieceValue;


// The placement operations as inline templates for the make and unmake
// paths; addWhitePiece and the others below are these for one colour.
template <int Colour>
inline void addPieceOf(Position& p, int sq) {
    int type = p.board[sq] & 63;
    Bitboard bit = bitMask[sq];
    (Colour == WHITE ? p.whitePieces : p.blackPieces) |= bit;
    p.occupied |= bit;
    p.occupiedFiles |= fileOrderMask[sq];
    p.occupiedDiagA1H8 |= diagA1H8Mask[sq];
    p.occupiedDiagA8H1 |= diagA8H1Mask[sq];
    if (Bitboard* pair = piecePair(p, type)) pair[Colour] |= bit;
    p.pieceCount[Colour]++;
    if (type == KING) p.kingSquare[Colour] = sq;
}

template <int Colour>
inline void removePieceOf(Position& p, int sq, int code) {
    Bitboard bit = bitMask[sq];
    (Colour == WHITE ? p.whitePieces : p.blackPieces) ^= bit;
    p.occupied ^= bit;
    p.occupiedFiles ^= fileOrderMask[sq];
    p.occupiedDiagA1H8 ^= diagA1H8Mask[sq];
    p.occupiedDiagA8H1 ^= diagA8H1Mask[sq];
    if (Bitboard* pair = piecePair(p, code & 63)) pair[Colour] ^= bit;
    p.pieceCount[Colour]--;
}

void addWhitePiece(Position& p, int sq);
void addBlackPiece(Position& p, int sq);
void removeWhitePiece(Position& p, int sq, int code);
void removeBlackPiece(Position& p, int sq, int code);
void clearBitboards(Position& p);
uint64_t computeHashKey(const Position& p);
void computeMaterial(Position& p);
// The standard start or an empty board, with an empty record. Touches
// nothing outside p, so a position can be built aside and taken only when
// it turns out sound.
void setUpPosition(Position& p, bool initial);
void resetToStartPosition(Position& p);
