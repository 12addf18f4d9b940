// Tables of the evaluation: square tables with their colour copies,
// pawn-structure masks, mobility tables, distances and square colours.
#pragma once
#include <cstdint>
#include "engine/bitboard.h"
#include "engine/squares.h"

constexpr Bitboard centreSquares =
    squareBit(Sq::d4) | squareBit(Sq::e4) | squareBit(Sq::d5) | squareBit(Sq::e5);
constexpr Bitboard rank1Squares = 0xFFull;
constexpr Bitboard rank8Squares = 0xFFull << 56;

// Colour copies of the square tables, indexed [colour][square]: White's is
// the source table, Black's its vertical mirror.
extern int8_t pawnSquareTable[2][64];
extern int8_t knightSquareTable[2][64];
extern int8_t bishopSquareTable[2][64];

// Pawn-structure masks: the neighbouring files on strictly higher
// (north) or lower (south) ranks, and the whole neighbouring files.
extern Bitboard adjacentFilesNorth[64];
extern Bitboard adjacentFilesSouth[64];
extern Bitboard adjacentFiles[8];

// Isolated-pawn penalty by file.
extern const int isolatedPawnPenalty[8];

// Blended distance (max(df, dr) + df + dr) / 2 between two squares, 0 to 10.
extern uint8_t pieceDistance[64][64];

// The squares within two files and two ranks of a square (a 5 x 5 box
// centred on it, the square itself included, clipped at the edges).
extern Bitboard kingBox[64];

// +12 on dark squares (a1 is dark), -12 on light ones.
extern int8_t squareColourSign[64];

// Mobility scores by number of squares: bishops and knights, rooks, queens.
extern const int minorMobility[30];
extern const int rookMobility[30];
extern const int queenMobility[30];

// The evaluation's start-up tables; called once, right after initTables.
void initEvaluationTables();
// Rebuilds the colour copies of the square tables (every new game).
void buildSquareTableCopies();
