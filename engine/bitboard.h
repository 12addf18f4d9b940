// Bit primitives and the tables computed once at start-up: masks, rotated
// occupancy layouts, sliding and leaper attacks, rays, lines and the
// Zobrist keys. Everything here is filled by initTables and read-only after.
#pragma once
#include <cstdint>

typedef uint64_t Bitboard;

extern Bitboard bitMask[64];
extern uint8_t popCountTable[65536];

// Rotated occupancy layouts: the single bit of each square in the
// file-major board and the two diagonal boards.
extern Bitboard fileOrderMask[64];
extern Bitboard diagA1H8Mask[64];
extern Bitboard diagA8H1Mask[64];
extern uint8_t diagA1H8Shift[64];
extern uint8_t diagA8H1Shift[64];

// Sliding attacks by square and 8-bit line occupancy.
extern Bitboard rankAttacks[64][256];
extern Bitboard fileAttacks[64][256];
extern Bitboard diagA1H8Attacks[64][256];
extern Bitboard diagA8H1Attacks[64][256];

extern Bitboard knightAttacks[64];
extern Bitboard kingAttacks[64];
extern Bitboard whitePawnAttacks[64];
extern Bitboard blackPawnAttacks[64];

extern Bitboard rayNorth[64], raySouth[64], rayEast[64], rayWest[64];
extern Bitboard rayNorthEast[64], raySouthWest[64], raySouthEast[64], rayNorthWest[64];
extern Bitboard fileLine[64], diagA1H8Line[64], diagA8H1Line[64];
extern Bitboard bishopRays[64], rookRays[64];

extern Bitboard between[64][64];
// The line two squares share, by lineKind; a square with itself counts as
// one rank.
enum : uint8_t { LINE_NONE = 0, LINE_RANK = 1, LINE_FILE = 2, LINE_DIAG_A1H8 = 3, LINE_DIAG_A8H1 = 4 };
extern uint8_t lineKind[64][64];
extern int8_t lineStep[64][64];

extern Bitboard rankMask[8];
extern Bitboard fileMask[8];

extern uint8_t pieceKeyIndex[256];
extern uint64_t pieceKeys[64][13];
extern uint64_t epKeys[64];
extern uint64_t pawnHashKey1;
extern uint64_t pawnHashKey2;

// The lowest-bit scan folds the bits below the lowest set bit into 32 bits
// and multiplies them into a 6-bit index of a constant table.
constexpr int bitScanIndex(Bitboard below) {
    uint32_t fold = (uint32_t)below ^ (uint32_t)(below >> 32);
    return (int)((uint32_t)(fold * 0x78291ACFu) >> 26);
}

struct BitScanTable {
    uint8_t square[64];
};

constexpr BitScanTable makeBitScanTable() {
    BitScanTable t{};
    for (int k = 0; k < 64; k++) t.square[bitScanIndex((Bitboard(1) << k) - 1)] = (uint8_t)k;
    return t;
}

inline constexpr BitScanTable bitScanTable = makeBitScanTable();

// Index of the lowest set bit; 0 for an empty set (callers never ask).
inline int bitScan(Bitboard x) {
    return bitScanTable.square[bitScanIndex((x & (0 - x)) - 1)];
}

inline int popCount(Bitboard x) {
    return popCountTable[x & 0xFFFF] + popCountTable[(x >> 16) & 0xFFFF] +
           popCountTable[(x >> 32) & 0xFFFF] + popCountTable[x >> 48];
}

void buildPopCountTable();

// The C library's linear congruential generator, reproduced exactly so that
// the keys are the same on every machine.
int crtRand();
void crtSeed(uint32_t seed);
uint64_t random64();

void initHashKeys();
void initTables();

// Attack sets of sliders from a square, given the position's occupancy boards.
inline Bitboard rookAttacksFrom(int sq, Bitboard occupied, Bitboard occupiedFiles) {
    return rankAttacks[sq][(occupied >> (sq & 56)) & 255] |
           fileAttacks[sq][(occupiedFiles >> ((sq & 7) * 8)) & 255];
}
inline Bitboard bishopAttacksFrom(int sq, Bitboard occupiedDiagA1H8, Bitboard occupiedDiagA8H1) {
    return diagA8H1Attacks[sq][(occupiedDiagA8H1 >> diagA8H1Shift[sq]) & 255] |
           diagA1H8Attacks[sq][(occupiedDiagA1H8 >> diagA1H8Shift[sq]) & 255];
}
