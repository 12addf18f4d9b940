#include "engine/bitboard.h"

#include <cstring>

Bitboard bitMask[64];
uint8_t popCountTable[65536];

Bitboard fileOrderMask[64];
Bitboard diagA1H8Mask[64];
Bitboard diagA8H1Mask[64];
uint8_t diagA1H8Shift[64];
uint8_t diagA8H1Shift[64];

Bitboard rankAttacks[64][256];
Bitboard fileAttacks[64][256];
Bitboard diagA1H8Attacks[64][256];
Bitboard diagA8H1Attacks[64][256];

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

uint8_t pieceKeyIndex[256];
uint64_t pieceKeys[64][13];
uint64_t epKeys[64];
uint64_t pawnHashKey1;
uint64_t pawnHashKey2;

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

uint32_t crtSeedValue = 1;

bool onBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

int squareOf(int file, int rank) { return rank * 8 + file; }

// The squares a slider on (file, rank) reaches along one direction; the walk
// stops after the first square whose bit is set in the occupancy byte.
// bitOf gives that square's bit number within the line's byte.
template <typename BitOf>
Bitboard slide(int file, int rank, int df, int dr, int occupancy, BitOf bitOf) {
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

Bitboard walkRay(int sq, int df, int dr) {
    return slide(sq & 7, sq >> 3, df, dr, 0, [](int, int) { return 0; });
}

void buildPieceKeyIndex() {
    memset(pieceKeyIndex, 0, sizeof pieceKeyIndex);
    const uint8_t types[6] = {1, 2, 4, 8, 16, 32};
    for (int t = 0; t < 6; t++) {
        pieceKeyIndex[types[t]] = (uint8_t)(2 * t + 1);
        pieceKeyIndex[types[t] | 128] = (uint8_t)(2 * t + 2);
    }
}

void buildMasks() {
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        bitMask[sq] = Bitboard(1) << sq;
        fileOrderMask[sq] = Bitboard(1) << (8 * f + r);
        diagA1H8Shift[sq] = (uint8_t)(8 * ((r - f) & 7));
        diagA8H1Shift[sq] = (uint8_t)(8 * ((r + f) & 7));
        diagA1H8Mask[sq] = Bitboard(1) << (diagA1H8Shift[sq] + f);
        diagA8H1Mask[sq] = Bitboard(1) << (diagA8H1Shift[sq] + f);
    }
}

void buildLeaperTables() {
    static const int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2},
                                          {1, -2},  {1, 2},  {2, -1},  {2, 1}};
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        knightAttacks[sq] = 0;
        for (const auto& s : knightSteps)
            if (onBoard(f + s[0], r + s[1])) knightAttacks[sq] |= bitMask[squareOf(f + s[0], r + s[1])];
        kingAttacks[sq] = 0;
        for (int df = -1; df <= 1; df++)
            for (int dr = -1; dr <= 1; dr++)
                if ((df || dr) && onBoard(f + df, r + dr)) kingAttacks[sq] |= bitMask[squareOf(f + df, r + dr)];
        whitePawnAttacks[sq] = 0;
        if (r <= 6) {
            if (f > 0) whitePawnAttacks[sq] |= bitMask[sq + 7];
            if (f < 7) whitePawnAttacks[sq] |= bitMask[sq + 9];
        }
        blackPawnAttacks[sq] = 0;
        if (r >= 1) {
            if (f > 0) blackPawnAttacks[sq] |= bitMask[sq - 9];
            if (f < 7) blackPawnAttacks[sq] |= bitMask[sq - 7];
        }
    }
}

void buildSlidingTables() {
    auto fileBit = [](int f, int) { return f; };
    auto rankBit = [](int, int r) { return r; };
    for (int sq = 0; sq < 64; sq++) {
        int f = sq & 7, r = sq >> 3;
        rankAttacks[sq][0] = fileAttacks[sq][0] = diagA1H8Attacks[sq][0] = diagA8H1Attacks[sq][0] = 0;
        for (int o = 1; o < 256; o++) {
            rankAttacks[sq][o] = slide(f, r, 1, 0, o, fileBit) | slide(f, r, -1, 0, o, fileBit);
            fileAttacks[sq][o] = slide(f, r, 0, 1, o, rankBit) | slide(f, r, 0, -1, o, rankBit);
            diagA1H8Attacks[sq][o] = slide(f, r, 1, 1, o, fileBit) | slide(f, r, -1, -1, o, fileBit);
            diagA8H1Attacks[sq][o] = slide(f, r, -1, 1, o, fileBit) | slide(f, r, 1, -1, o, fileBit);
        }
    }
}

void buildRankAndFileMasks() {
    for (int i = 0; i < 8; i++) {
        rankMask[i] = Bitboard(0xFF) << (8 * i);
        fileMask[i] = Bitboard(0x0101010101010101ULL) << i;
    }
}

void buildSquarePairs() {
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
            lineKind[a][b] = (uint8_t)kind;
            lineStep[a][b] = (int8_t)step;
            between[a][b] = 0;
            if (a != b && step != 0)
                for (int s = a + step; s != b; s += step) between[a][b] |= bitMask[s];
        }
    }
}

void buildRaysAndLines() {
    for (int sq = 0; sq < 64; sq++) {
        rayNorth[sq] = walkRay(sq, 0, 1);
        raySouth[sq] = walkRay(sq, 0, -1);
        rayEast[sq] = walkRay(sq, 1, 0);
        rayWest[sq] = walkRay(sq, -1, 0);
        rayNorthEast[sq] = walkRay(sq, 1, 1);
        raySouthWest[sq] = walkRay(sq, -1, -1);
        raySouthEast[sq] = walkRay(sq, 1, -1);
        rayNorthWest[sq] = walkRay(sq, -1, 1);
        fileLine[sq] = rayNorth[sq] | raySouth[sq];
        diagA1H8Line[sq] = rayNorthEast[sq] | raySouthWest[sq];
        diagA8H1Line[sq] = raySouthEast[sq] | rayNorthWest[sq];
        bishopRays[sq] = diagA1H8Line[sq] | diagA8H1Line[sq];
        rookRays[sq] = fileLine[sq] | rayEast[sq] | rayWest[sq];
    }
}

}  // namespace

void buildPopCountTable() {
    popCountTable[0] = 0;
    for (int i = 1; i < 65536; i++) popCountTable[i] = (uint8_t)((i & 1) + popCountTable[i >> 1]);
}

int crtRand() {
    crtSeedValue = crtSeedValue * 214013u + 2531011u;
    return (int)((crtSeedValue >> 16) & 32767);
}

void crtSeed(uint32_t seed) { crtSeedValue = seed; }

uint64_t random64() {
    uint64_t a = (uint64_t)crtRand(), b = (uint64_t)crtRand(), c = (uint64_t)crtRand();
    uint64_t d = (uint64_t)crtRand(), e = (uint64_t)crtRand(), f = (uint64_t)crtRand();
    uint64_t g = (uint64_t)crtRand();
    return a * b * c * d * e * f + g + a;
}

void initHashKeys() {
    // The keys are the generator's first draws after start-up; seeding here
    // keeps them the same when the tables are built more than once.
    crtSeed(1);
    for (int sq = 0; sq < 64; sq++) {
        for (int i = 0; i < 13; i++) pieceKeys[sq][i] = random64();
        epKeys[sq] = random64();
    }
    pawnHashKey1 = pieceKeys[2][3];
    pawnHashKey2 = pieceKeys[4][5];
}

void initTables() {
    buildPieceKeyIndex();
    initHashKeys();
    buildMasks();
    buildLeaperTables();
    buildSlidingTables();
    buildRankAndFileMasks();
    buildSquarePairs();
    buildRaysAndLines();
    buildPopCountTable();
}
