// The fixed table of tablebase material classes: names, flags and the
// number of positions of each class's two tables.
#pragma once
#include <cstdint>

constexpr int TB_CLASS_COUNT = 178;
// Flag bit 0: the material is the same for both sides, so only the
// White-to-move table exists and only one colour assignment is entered.
constexpr int TB_ONE_TABLE = 1;

// Piece types as the tablebase code counts them; slot groups of the piece
// lists follow the same order (pawns 0-2, knights 3-5, ..., queens 12-14).
enum : int { TB_PAWN, TB_KNIGHT, TB_BISHOP, TB_ROOK, TB_QUEEN, TB_PIECE_TYPES };

struct TablebaseClass {
    int number;
    int flags;
    // Stronger side's letters, then the weaker side's, each from "k".
    const char* name;
    // Positions of the White-to-move and the Black-to-move table: the
    // index of the last legal position of each plus one.
    uint32_t positions[2];
};

// Indexed by class number 1..178; entry 0 is empty.
extern const TablebaseClass tablebaseClasses[TB_CLASS_COUNT + 1];

// Pieces of one type held by the stronger (side 0) or weaker (side 1) side.
int classPieceCount(int classNumber, int side, int type);
// The class that holds a material distribution, given as the number of
// pieces of each type (kings apart, at most 3), White's types first: its
// number, negated when Black holds the stronger side's pieces, or 0 when
// no class has that material.
int classOfMaterial(const int counts[2 * TB_PIECE_TYPES]);
// Pieces on the board in the class, kings included.
int classPieces(int classNumber);
