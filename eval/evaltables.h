// Constant tables of the evaluation: square tables with their colour copies,
// pawn-structure masks, mobility tables, distances and square colours.
#pragma once
#include <cstdint>
#include "engine/bitboard.h"
#include "engine/squares.h"

constexpr Bitboard centreSquares =
    squareBit(Sq::d4) | squareBit(Sq::e4) | squareBit(Sq::d5) | squareBit(Sq::e5);
constexpr Bitboard rank1Squares = 0xFFull;
constexpr Bitboard rank8Squares = 0xFFull << 56;

// The tables are computed by the compiler into one read-only record; the
// names below refer into it.
struct EvaluationTables {
    int8_t pawnSquareTable[2][64];
    int8_t knightSquareTable[2][64];
    int8_t bishopSquareTable[2][64];
    Bitboard adjacentFilesNorth[64];
    Bitboard adjacentFilesSouth[64];
    Bitboard adjacentFiles[8];
    uint8_t pieceDistance[64][64];
    Bitboard kingBox[64];
    int8_t squareColourSign[64];
};

extern const EvaluationTables evaluationTables;

// Colour copies of the square tables, indexed [colour][square]: White's is
// the source table, Black's its vertical mirror.
inline constexpr const int8_t (&pawnSquareTable)[2][64] = evaluationTables.pawnSquareTable;
inline constexpr const int8_t (&knightSquareTable)[2][64] = evaluationTables.knightSquareTable;
inline constexpr const int8_t (&bishopSquareTable)[2][64] = evaluationTables.bishopSquareTable;

// Pawn-structure masks: the neighbouring files on strictly higher
// (north) or lower (south) ranks, and the whole neighbouring files.
inline constexpr const Bitboard (&adjacentFilesNorth)[64] = evaluationTables.adjacentFilesNorth;
inline constexpr const Bitboard (&adjacentFilesSouth)[64] = evaluationTables.adjacentFilesSouth;
inline constexpr const Bitboard (&adjacentFiles)[8] = evaluationTables.adjacentFiles;

// Isolated-pawn penalty by file.
extern const int isolatedPawnPenalty[8];

// Blended distance (max(df, dr) + df + dr) / 2 between two squares, 0 to 10.
inline constexpr const uint8_t (&pieceDistance)[64][64] = evaluationTables.pieceDistance;

// The squares within two files and two ranks of a square (a 5 x 5 box
// centred on it, the square itself included, clipped at the edges).
inline constexpr const Bitboard (&kingBox)[64] = evaluationTables.kingBox;

// +12 on dark squares (a1 is dark), -12 on light ones.
inline constexpr const int8_t (&squareColourSign)[64] = evaluationTables.squareColourSign;

// Mobility scores by number of squares: bishops and knights, rooks, queens.
extern const int minorMobility[30];
extern const int rookMobility[30];
extern const int queenMobility[30];
