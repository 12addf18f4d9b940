// Bit primitives and the constant tables: masks, rotated occupancy layouts,
// sliding and leaper attacks, rays, lines and the Zobrist keys.
#pragma once
#include <cstdint>

typedef uint64_t Bitboard;

// Occupancies of a line's six inner squares.
constexpr int LINE_STATES = 64;

// The tables are computed by the compiler into two read-only records (the
// board geometry and the Zobrist keys); the names below refer into them.
struct BitboardTables {
    Bitboard bitMask[64];
    uint8_t popCountTable[65536];

    // Rotated occupancy layouts: the single bit of each square in the
    // file-major board and the two diagonal boards.
    Bitboard fileOrderMask[64];
    Bitboard diagA1H8Mask[64];
    Bitboard diagA8H1Mask[64];
    uint8_t diagA1H8Shift[64];
    uint8_t diagA8H1Shift[64];

    // Sliding attacks by square and the six inner bits of the line's
    // occupancy byte: a line's end squares never stop a slider short, so
    // their bits are left out, and the four tables (128 KB) stay in the
    // processor's near caches.
    Bitboard rankAttacks[64][LINE_STATES];
    Bitboard fileAttacks[64][LINE_STATES];
    Bitboard diagA1H8Attacks[64][LINE_STATES];
    Bitboard diagA8H1Attacks[64][LINE_STATES];

    Bitboard knightAttacks[64];
    Bitboard kingAttacks[64];
    Bitboard whitePawnAttacks[64];
    Bitboard blackPawnAttacks[64];

    Bitboard rayNorth[64], raySouth[64], rayEast[64], rayWest[64];
    Bitboard rayNorthEast[64], raySouthWest[64], raySouthEast[64], rayNorthWest[64];
    Bitboard fileLine[64], diagA1H8Line[64], diagA8H1Line[64];
    Bitboard bishopRays[64], rookRays[64];

    Bitboard between[64][64];
    uint8_t lineKind[64][64];
    int8_t lineStep[64][64];

    Bitboard rankMask[8];
    Bitboard fileMask[8];
};

// Piece-square keys: 13 contents per square (the empty square included).
constexpr int KEY_CONTENTS = 13;

struct ZobristKeys {
    uint8_t pieceKeyIndex[256];
    uint64_t pieceKeys[64][KEY_CONTENTS];
    uint64_t epKeys[64];
    uint64_t pawnHashKey1;
    uint64_t pawnHashKey2;
};

extern const BitboardTables bitboardTables;
extern const ZobristKeys zobristKeys;

inline constexpr const Bitboard (&bitMask)[64] = bitboardTables.bitMask;
inline constexpr const uint8_t (&popCountTable)[65536] = bitboardTables.popCountTable;

inline constexpr const Bitboard (&fileOrderMask)[64] = bitboardTables.fileOrderMask;
inline constexpr const Bitboard (&diagA1H8Mask)[64] = bitboardTables.diagA1H8Mask;
inline constexpr const Bitboard (&diagA8H1Mask)[64] = bitboardTables.diagA8H1Mask;
inline constexpr const uint8_t (&diagA1H8Shift)[64] = bitboardTables.diagA1H8Shift;
inline constexpr const uint8_t (&diagA8H1Shift)[64] = bitboardTables.diagA8H1Shift;

// The entry of a row for the line whose occupancy byte starts at bit
// shift. The byte with its end bits cleared, times four, is the entry's
// byte offset (entries are eight bytes): a shift, a mask and a scaled
// load, no more than whole bytes would take.
inline Bitboard lineEntry(const Bitboard (&row)[LINE_STATES], Bitboard rotated, int shift) {
    const uint64_t offset = ((rotated >> shift) & ((LINE_STATES - 1) << 1)) * (sizeof(Bitboard) / 2);
    return *reinterpret_cast<const Bitboard*>(reinterpret_cast<const char*>(row) + offset);
}

// A slider's attacks along one line, given the matching occupancy board.
inline Bitboard rankAttacksOf(int sq, Bitboard occupied) {
    return lineEntry(bitboardTables.rankAttacks[sq], occupied, sq & 56);
}
inline Bitboard fileAttacksOf(int sq, Bitboard occupiedFiles) {
    return lineEntry(bitboardTables.fileAttacks[sq], occupiedFiles, (sq & 7) * 8);
}
inline Bitboard diagA1H8AttacksOf(int sq, Bitboard occupiedDiagA1H8) {
    return lineEntry(bitboardTables.diagA1H8Attacks[sq], occupiedDiagA1H8, bitboardTables.diagA1H8Shift[sq]);
}
inline Bitboard diagA8H1AttacksOf(int sq, Bitboard occupiedDiagA8H1) {
    return lineEntry(bitboardTables.diagA8H1Attacks[sq], occupiedDiagA8H1, bitboardTables.diagA8H1Shift[sq]);
}

inline constexpr const Bitboard (&knightAttacks)[64] = bitboardTables.knightAttacks;
inline constexpr const Bitboard (&kingAttacks)[64] = bitboardTables.kingAttacks;
inline constexpr const Bitboard (&whitePawnAttacks)[64] = bitboardTables.whitePawnAttacks;
inline constexpr const Bitboard (&blackPawnAttacks)[64] = bitboardTables.blackPawnAttacks;

inline constexpr const Bitboard (&rayNorth)[64] = bitboardTables.rayNorth;
inline constexpr const Bitboard (&raySouth)[64] = bitboardTables.raySouth;
inline constexpr const Bitboard (&rayEast)[64] = bitboardTables.rayEast;
inline constexpr const Bitboard (&rayWest)[64] = bitboardTables.rayWest;
inline constexpr const Bitboard (&rayNorthEast)[64] = bitboardTables.rayNorthEast;
inline constexpr const Bitboard (&raySouthWest)[64] = bitboardTables.raySouthWest;
inline constexpr const Bitboard (&raySouthEast)[64] = bitboardTables.raySouthEast;
inline constexpr const Bitboard (&rayNorthWest)[64] = bitboardTables.rayNorthWest;
inline constexpr const Bitboard (&fileLine)[64] = bitboardTables.fileLine;
inline constexpr const Bitboard (&diagA1H8Line)[64] = bitboardTables.diagA1H8Line;
inline constexpr const Bitboard (&diagA8H1Line)[64] = bitboardTables.diagA8H1Line;
inline constexpr const Bitboard (&bishopRays)[64] = bitboardTables.bishopRays;
inline constexpr const Bitboard (&rookRays)[64] = bitboardTables.rookRays;

inline constexpr const Bitboard (&between)[64][64] = bitboardTables.between;
// The line two squares share, by lineKind; a square with itself counts as
// one rank.
enum : uint8_t { LINE_NONE = 0, LINE_RANK = 1, LINE_FILE = 2, LINE_DIAG_A1H8 = 3, LINE_DIAG_A8H1 = 4 };
inline constexpr const uint8_t (&lineKind)[64][64] = bitboardTables.lineKind;
inline constexpr const int8_t (&lineStep)[64][64] = bitboardTables.lineStep;

inline constexpr const Bitboard (&rankMask)[8] = bitboardTables.rankMask;
inline constexpr const Bitboard (&fileMask)[8] = bitboardTables.fileMask;

inline constexpr const uint8_t (&pieceKeyIndex)[256] = zobristKeys.pieceKeyIndex;
inline constexpr const uint64_t (&pieceKeys)[64][KEY_CONTENTS] = zobristKeys.pieceKeys;
inline constexpr const uint64_t (&epKeys)[64] = zobristKeys.epKeys;
inline constexpr const uint64_t& pawnHashKey1 = zobristKeys.pawnHashKey1;
inline constexpr const uint64_t& pawnHashKey2 = zobristKeys.pawnHashKey2;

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

// Index of the lowest set bit; 0 for an empty set (callers never ask). Every
// x86-64 processor finds it with one instruction; the table's rule gives
// the same squares and serves other processors.
inline int bitScan(Bitboard x) {
#if defined(__GNUC__) && defined(__x86_64__)
    return x ? __builtin_ctzll(x) : 0;
#else
    return bitScanTable.square[bitScanIndex((x & (0 - x)) - 1)];
#endif
}

inline int popCountByTable(Bitboard x) {
    return popCountTable[x & 0xFFFF] + popCountTable[(x >> 16) & 0xFFFF] +
           popCountTable[(x >> 32) & 0xFFFF] + popCountTable[x >> 48];
}

// True when the processor counts bits with one instruction (POPCNT on
// x86-64); decided once, before main, from the processor's own report.
// The executable is built for every x86-64, so the compiler may not emit
// the instruction on its own: popCount asks this flag, whose branch always
// goes the same way and costs next to nothing.
extern const bool popCountInstruction;

// The instruction itself; only where popCountInstruction holds.
inline int popCountByInstruction(Bitboard x) {
#if defined(__GNUC__) && defined(__x86_64__)
    Bitboard n;
    __asm__("popcnt %1, %0" : "=r"(n) : "rm"(x) : "cc");
    return (int)n;
#else
    return popCountByTable(x);
#endif
}

inline int popCount(Bitboard x) {
    return popCountInstruction ? popCountByInstruction(x) : popCountByTable(x);
}

// Attack sets of sliders from a square, given the position's occupancy boards.
inline Bitboard rookAttacksFrom(int sq, Bitboard occupied, Bitboard occupiedFiles) {
    return rankAttacksOf(sq, occupied) | fileAttacksOf(sq, occupiedFiles);
}
inline Bitboard bishopAttacksFrom(int sq, Bitboard occupiedDiagA1H8, Bitboard occupiedDiagA8H1) {
    return diagA8H1AttacksOf(sq, occupiedDiagA8H1) | diagA1H8AttacksOf(sq, occupiedDiagA1H8);
}
