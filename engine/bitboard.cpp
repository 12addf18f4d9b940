#include "engine/bitboard.h"

#include "engine/position.h"

static bool processorCountsBits() {
#if defined(__GNUC__) && defined(__x86_64__)
    // Static constructors may run before the compiler's own reading of the
    // processor's features.
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

const bool popCountInstruction = processorCountsBits();

namespace {

// Every 64-bit pattern below a lowest set bit must land in its own slot.
constexpr bool bitScanIndicesDistinct() {
    bool used[64] = {};
    for (int k = 0; k < 64; k++) {
        int i = bitScanIndex((Bitboard(1) << k) - 1);
        if (used[i]) return false;
        used[i] = true;
    }
    return true;
}
static_assert(bitScanIndicesDistinct(), "bit scan multiplier must separate all 64 squares");

constexpr bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr int squareOf(int file, int rank) { return rank * 8 + file; }

// The squares a slider on (file, rank) reaches along one direction; the walk
// stops after the first square whose bit is set in the occupancy byte.
// bitOf gives that square's bit number within the line's byte.
template <typename BitOf>
constexpr Bitboard slide(int file, int rank, int df, int dr, int occupancy, BitOf bitOf) {
    Bitboard set = 0;
    int f = file + df, r = rank + dr;
    while (onBoard(f, r)) {
        set |= Bitboard(1) << squareOf(f, r);
        if (occupancy & (1 << bitOf(f, r))) break;
        f += df;
        r += dr;
    }
    return set;
}

constexpr Bitboard walkRay(int sq, int df, int dr) {
    return slide(sq & 7, sq >> 3, df, dr, 0, [](int, int) { return 0; });
}

constexpr void buildPopCountTable(BitboardTables& t) {
    t.popCountTable[0] = 0;
    for (int i = 1; i < 65536; i++) t.popCountTable[i] = (uint8_t)((i & 1) + t.popCountTable[i >> 1]);
}

constexpr void buildMasks(BitboardTables& t) {
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        t.bitMask[sq] = Bitboard(1) << sq;
        t.fileOrderMask[sq] = Bitboard(1) << (8 * f + r);
        t.diagA1H8Shift[sq] = (uint8_t)(8 * ((r - f) & 7));
        t.diagA8H1Shift[sq] = (uint8_t)(8 * ((r + f) & 7));
        t.diagA1H8Mask[sq] = Bitboard(1) << (t.diagA1H8Shift[sq] + f);
        t.diagA8H1Mask[sq] = Bitboard(1) << (t.diagA8H1Shift[sq] + f);
    }
}

constexpr void buildLeaperTables(BitboardTables& t) {
    constexpr int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        for (const auto& s : knightSteps)
            if (onBoard(f + s[0], r + s[1])) t.knightAttacks[sq] |= t.bitMask[squareOf(f + s[0], r + s[1])];
        for (int df = -1; df <= 1; df++)
            for (int dr = -1; dr <= 1; dr++)
                if ((df || dr) && onBoard(f + df, r + dr)) t.kingAttacks[sq] |= t.bitMask[squareOf(f + df, r + dr)];
        if (r <= 6) {
            if (f > 0) t.whitePawnAttacks[sq] |= t.bitMask[sq + 7];
            if (f < 7) t.whitePawnAttacks[sq] |= t.bitMask[sq + 9];
        }
        if (r >= 1) {
            if (f > 0) t.blackPawnAttacks[sq] |= t.bitMask[sq - 9];
            if (f < 7) t.blackPawnAttacks[sq] |= t.bitMask[sq - 7];
        }
    }
}

// An inner state stands for the occupancy byte with both end bits clear.
constexpr void buildSlidingTables(BitboardTables& t) {
    auto fileBit = [](int f, int) { return f; };
    auto rankBit = [](int, int r) { return r; };
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        for (int state = 0; state < LINE_STATES; state++) {
            const int o = state << 1;
            t.rankAttacks[sq][state] = slide(f, r, 1, 0, o, fileBit) | slide(f, r, -1, 0, o, fileBit);
            t.fileAttacks[sq][state] = slide(f, r, 0, 1, o, rankBit) | slide(f, r, 0, -1, o, rankBit);
            t.diagA1H8Attacks[sq][state] = slide(f, r, 1, 1, o, fileBit) | slide(f, r, -1, -1, o, fileBit);
            t.diagA8H1Attacks[sq][state] = slide(f, r, -1, 1, o, fileBit) | slide(f, r, 1, -1, o, fileBit);
        }
    }
}

constexpr void buildRankAndFileMasks(BitboardTables& t) {
    for (int i = 0; i < 8; i++) {
        t.rankMask[i] = Bitboard(0xFF) << (8 * i);
        t.fileMask[i] = Bitboard(0x0101010101010101ULL) << i;
    }
}

constexpr void buildSquarePairs(BitboardTables& t) {
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
            int kind = LINE_NONE, step = 0;
            if (a == b) {
                kind = LINE_RANK;
                step = -1;
            } else if (dr == 0) {
                kind = LINE_RANK;
                step = df > 0 ? 1 : -1;
            } else if (df == 0) {
                kind = LINE_FILE;
                step = dr > 0 ? 8 : -8;
            } else if (dr == df) {
                kind = LINE_DIAG_A1H8;
                step = dr > 0 ? 9 : -9;
            } else if (dr == -df) {
                kind = LINE_DIAG_A8H1;
                step = dr > 0 ? 7 : -7;
            }
            t.lineKind[a][b] = (uint8_t)kind;
            t.lineStep[a][b] = (int8_t)step;
            if (a != b && step != 0)
                for (int s = a + step; s != b; s += step) t.between[a][b] |= t.bitMask[s];
        }
    }
}

constexpr void buildRaysAndLines(BitboardTables& t) {
    for (int sq = 0; sq < 64; sq++) {
        t.rayNorth[sq] = walkRay(sq, 0, 1);
        t.raySouth[sq] = walkRay(sq, 0, -1);
        t.rayEast[sq] = walkRay(sq, 1, 0);
        t.rayWest[sq] = walkRay(sq, -1, 0);
        t.rayNorthEast[sq] = walkRay(sq, 1, 1);
        t.raySouthWest[sq] = walkRay(sq, -1, -1);
        t.raySouthEast[sq] = walkRay(sq, 1, -1);
        t.rayNorthWest[sq] = walkRay(sq, -1, 1);
        t.fileLine[sq] = t.rayNorth[sq] | t.raySouth[sq];
        t.diagA1H8Line[sq] = t.rayNorthEast[sq] | t.raySouthWest[sq];
        t.diagA8H1Line[sq] = t.raySouthEast[sq] | t.rayNorthWest[sq];
        t.bishopRays[sq] = t.diagA1H8Line[sq] | t.diagA8H1Line[sq];
        t.rookRays[sq] = t.fileLine[sq] | t.rayEast[sq] | t.rayWest[sq];
    }
}

constexpr BitboardTables makeBitboardTables() {
    BitboardTables t{};
    buildMasks(t);
    buildPopCountTable(t);
    buildLeaperTables(t);
    buildSlidingTables(t);
    buildRankAndFileMasks(t);
    buildSquarePairs(t);
    buildRaysAndLines(t);
    return t;
}

// The C library's linear congruential generator, reproduced exactly so that
// the keys are the same on every machine. Its seed starts at 1, as in a
// program that has not seeded it.
constexpr uint32_t CRT_MULTIPLIER = 214013u;
constexpr uint32_t CRT_INCREMENT = 2531011u;
constexpr uint32_t CRT_FIRST_SEED = 1;
constexpr int CRT_RAND_MAX = 32767;

constexpr int crtRand(uint32_t& seed) {
    seed = seed * CRT_MULTIPLIER + CRT_INCREMENT;
    return (int)((seed >> 16) & CRT_RAND_MAX);
}

constexpr uint64_t random64(uint32_t& seed) {
    uint64_t a = (uint64_t)crtRand(seed), b = (uint64_t)crtRand(seed), c = (uint64_t)crtRand(seed);
    uint64_t d = (uint64_t)crtRand(seed), e = (uint64_t)crtRand(seed), f = (uint64_t)crtRand(seed);
    uint64_t g = (uint64_t)crtRand(seed);
    return a * b * c * d * e * f + g + a;
}

constexpr uint8_t PIECE_TYPES[6] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING};

// The content index numbers the twelve pieces white, black by type; every
// other code (the empty square included) is index 0.
constexpr ZobristKeys makeZobristKeys() {
    ZobristKeys z{};
    for (int t = 0; t < 6; t++) {
        z.pieceKeyIndex[PIECE_TYPES[t]] = (uint8_t)(2 * t + 1);
        z.pieceKeyIndex[PIECE_TYPES[t] | BLACK_BIT] = (uint8_t)(2 * t + 2);
    }
    // Piece keys and en-passant keys interleave in the draw sequence.
    uint32_t seed = CRT_FIRST_SEED;
    for (int sq = 0; sq < 64; sq++) {
        for (int i = 0; i < KEY_CONTENTS; i++) z.pieceKeys[sq][i] = random64(seed);
        z.epKeys[sq] = random64(seed);
    }
    // The pawn hash mixes two fixed keys: c1's white knight and e1's white
    // bishop.
    z.pawnHashKey1 = z.pieceKeys[2][3];
    z.pawnHashKey2 = z.pieceKeys[4][5];
    return z;
}

}  // namespace

constinit const BitboardTables bitboardTables = makeBitboardTables();
constinit const ZobristKeys zobristKeys = makeZobristKeys();
