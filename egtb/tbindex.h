// The index functions of the tablebase classes: a position's place in its
// class's table, in the enumeration the tablebase files are written in, and
// the way back from an index to a position for the table generator.
#pragma once
#include <cstdint>

#include "engine/position.h"

// One side's squares as the index functions read them: pawns in slots 0-2,
// knights 3-5, bishops 6-8, rooks 9-11, queens 12-14 (each group in
// ascending square order), the king in slot 15.
constexpr int TB_KING_SLOT = 15;
constexpr int TB_LIST_SLOTS = 16;
constexpr int TB_NO_SQUARE = 64;
struct TablebasePieceList {
    uint8_t square[TB_LIST_SLOTS];
};

// The en-passant square argument when there is none.
constexpr int TB_NO_EP = 127;
// The index function's answer for squares no legal position has (kings side
// by side, two pieces on one square, a pawn on the first or last rank).
constexpr uint64_t TB_NO_INDEX = ~0ull;

// King pairs of the two kinds of class.
constexpr int PAWNLESS_KING_PAIRS = 462;
constexpr int PAWN_KING_PAIRS = 1806;

// Builds the enumeration and king-pair tables and the index layout of every
// class; repeated calls do nothing. tablebaseInit, tablebaseDecode and
// tablebaseLocate call it themselves; the index functions need it first.
void initTablebaseIndex();

// Bytes the enumeration tables take, for the memory report.
long tablebaseIndexMemory();

// The index of class c's table for side to move s (0: the stronger side,
// whose squares are in first; 1: the weaker side, in second). flip tells
// that the stronger side is Black, so all squares are first mirrored top to
// bottom. ep is the en-passant square or TB_NO_EP.
typedef uint64_t (*TablebaseIndexFunction)(int c, const TablebasePieceList& first,
                                           const TablebasePieceList& second, int ep, bool flip);
extern const TablebaseIndexFunction tablebaseIndexFunctions[2];
uint64_t tablebaseIndex(int c, int s, const TablebasePieceList& first, const TablebasePieceList& second, int ep,
                        bool flip);

// The piece lists of both colours of a position, from the bitboards.
void buildPieceLists(const Position& p, TablebasePieceList lists[2]);

// Indices the enumeration of class c, side s has before the trailing
// illegal positions are cut off: the table size never exceeds it.
uint64_t tablebaseIndexRange(int c, int s);

// Sets p up as the position of index i of class c, side s (the stronger
// side White; Black to move for s = 1) and returns true when it is legal:
// no two pieces on one square, the side not to move not in check, and for
// an en-passant position the two squares the pawn passed empty. p needs no
// set-up before; its histories are left alone.
bool tablebaseDecode(int c, int s, uint64_t i, Position& p);

// The class (any of the 178, registered or not), table side t, side to move
// s and index of position p; false when no class holds its material. For
// the table generator and the tests; the probe uses the registered map.
bool tablebaseLocate(const Position& p, int& c, int& t, int& s, uint64_t& index);
