/*
 * Checks the engine's precomputed bitboard tables: bit scanning and counting, the Zobrist-style
 * keys, byte checksums of every table, and the rank, file and diagonal lookups. Each test reads
 * the global tables directly, and sliding attacks are compared with a plain board walk over random
 * games. Squares are numbered a1 = 0 up to h8 = 63, rank by rank.
 */
#include <gtest/gtest.h>

#include "engine/bitboard.h"
#include "engine/position.h"
#include "eval/evaltables.h"
#include "support/test_position.h"

namespace {

// Expects a lowercase file letter and a rank digit, unchecked: "e4" gives (4 - 1) * 8 + 4 = 28.
constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Bits are ORed in, so a repeated name adds nothing.
Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard set = 0;
    for (const char* n : names) set |= Bitboard(1) << sq(n);
    return set;
}

TEST(Tables, BitScanFindsTheLowestSetBit) {
    // Pins the result on an empty board to 0, the same as for bit 0.
    EXPECT_EQ(bitScan(0), 0);
    EXPECT_EQ(bitScan(1), 0);
    EXPECT_EQ(bitScan(Bitboard(1) << 63), 63);
    // An xorshift step makes a thousand varied 64-bit values. Shifting each by multiples of 9
    // moves the lowest set bit around.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 1000; i++) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (int shift = 0; shift < 64; shift += 9) {
            Bitboard v = x << shift;
            // Zero is skipped because __builtin_ctzll is undefined for it.
            if (v) {
                EXPECT_EQ(bitScan(v), __builtin_ctzll(v)) << std::hex << v;
            }
        }
    }
    // All ones shifted left by k has its lowest set bit at k.
    for (int k = 0; k < 64; k++) EXPECT_EQ(bitScan(~Bitboard(0) << k), k);
}

TEST(Tables, PopCountSumsTheQuarters) {
    EXPECT_EQ(popCount(0), 0);
    EXPECT_EQ(popCount(~Bitboard(0)), 64);
    // One bit in each 16-bit quarter: bits 0, 16, 32 and 63.
    EXPECT_EQ(popCount(0x8000000100010001ull), 4);
    EXPECT_EQ(popCount(0xFFFF0000FFFF0000ull), 32);
}

TEST(Tables, KeysAreTheFixedDraws) {
    EXPECT_EQ(pieceKeys[0][0], 0x9253FED7A2831DDFull);
    EXPECT_EQ(epKeys[0], 0xCAE7E487BCC26191ull);
    // The two pawn-hash keys must equal these two piece keys.
    EXPECT_EQ(pawnHashKey1, pieceKeys[2][3]);
    EXPECT_EQ(pawnHashKey2, pieceKeys[4][5]);
    EXPECT_EQ(pieceKeys[63][KEY_CONTENTS - 1], 0xB0007F9F94F1E784ull);
    EXPECT_EQ(epKeys[63], 0xAF6CA5EB7DEA6CD2ull);
    static Position p;
    setUpPosition(p, true);
    // Pins the key of the position setUpPosition builds, so any change to a key or to how keys are
    // combined shows here.
    EXPECT_EQ(p.hashKey, 0x95EB9D3CC8CA1265ull);
}

// Every table holds, byte for byte, what the start-up code that filled them
// at run time produced; the keys index the transposition table and the pawn
// hash, so the search's node counts depend on them.
TEST(Tables, ContentsAreTheRecordedOnes) {
    struct Table {
        const char* name;
        const void* data;
        size_t size;
        uint64_t checksum;
    };
// #t turns the expression into the failure label, and sizeof t spans the whole object, including
// every dimension of an array.
#define TABLE(t, sum) {#t, &t, sizeof t, sum}
    const Table tables[] = {
        TABLE(bitMask, 0x963934CC3E610F1Dull),
        TABLE(popCountTable, 0xFF4A988A64157855ull),
        TABLE(fileOrderMask, 0xBA8D6672648AF32Dull),
        TABLE(diagA1H8Mask, 0xAC85935218B000ADull),
        TABLE(diagA8H1Mask, 0xC08ED0B526D8920Dull),
        TABLE(diagA1H8Shift, 0x3B648A9387C88625ull),
        TABLE(diagA8H1Shift, 0x2A4AF2B6AD53D625ull),
        TABLE(bitboardTables.rankAttacks, 0x8A4832180730B2ADull),
        TABLE(bitboardTables.fileAttacks, 0xECFC80A360932B07ull),
        TABLE(bitboardTables.diagA1H8Attacks, 0x21802FA9C11B299Cull),
        TABLE(bitboardTables.diagA8H1Attacks, 0xE9A9B082CEF7E01Eull),
        TABLE(knightAttacks, 0xBBEB5CA1DCF0D75Full),
        TABLE(kingAttacks, 0x3E0F63E0DC74F59Dull),
        TABLE(whitePawnAttacks, 0x681BBE7A7E4EFDBCull),
        TABLE(blackPawnAttacks, 0xDC2269690C87AABAull),
        TABLE(rayNorth, 0x9BCFE4D15F679A95ull),
        TABLE(raySouth, 0x49926715C10292F5ull),
        TABLE(rayEast, 0x8788DEB6096DCF45ull),
        TABLE(rayWest, 0x9DCA0B895550430Dull),
        TABLE(rayNorthEast, 0xACBCC10537DFBFBBull),
        TABLE(raySouthWest, 0x6A12712C595C0427ull),
        TABLE(raySouthEast, 0x01D526B95D2C6E1Bull),
        TABLE(rayNorthWest, 0x04E5C01CB2614ED7ull),
        TABLE(fileLine, 0xFEAE4C1450CD17ADull),
        TABLE(diagA1H8Line, 0x54FE50F81B0DE1B5ull),
        TABLE(diagA8H1Line, 0xD76DD0C2046C5221ull),
        TABLE(bishopRays, 0xBE856E75EF3A4C0Dull),
        TABLE(rookRays, 0x6025CACEDEB8CA85ull),
        TABLE(between, 0x9FD60C023C8DB115ull),
        TABLE(lineKind, 0xB4E2E7DD6C713375ull),
        TABLE(lineStep, 0x61CC39551201F565ull),
        TABLE(rankMask, 0xD74D7E2E1438401Dull),
        TABLE(fileMask, 0x548456DB3534F5ADull),
        TABLE(pieceKeyIndex, 0xC7A106996A389207ull),
        TABLE(pieceKeys, 0xA9AA4AD1AB5B61C0ull),
        TABLE(epKeys, 0x033599023BD0FE18ull),
        TABLE(pawnHashKey1, 0xDB5BFC8A64CF9BA6ull),
        TABLE(pawnHashKey2, 0xF2BDF3EEBFFA6EFAull),
        TABLE(pawnSquareTable, 0x0150EA5FDC6547DDull),
        TABLE(knightSquareTable, 0xD0BE0C69260F2041ull),
        TABLE(bishopSquareTable, 0xF45406C6DC10AC55ull),
        TABLE(adjacentFilesNorth, 0x834A8C7C87C7B7FDull),
        TABLE(adjacentFilesSouth, 0xE43824121BC57D5Dull),
        TABLE(adjacentFiles, 0x66AE8BA2A78BC8CDull),
        TABLE(pieceDistance, 0xB4406906668AA4CDull),
        TABLE(kingBox, 0xCD557E5A3F6553EFull),
        TABLE(squareColourSign, 0x6A115EFBFD47E125ull),
    };
#undef TABLE
    // The table's name is streamed into the message, so a failure says which table differs.
    for (const Table& t : tables) EXPECT_EQ(bytesChecksum(t.data, t.size), t.checksum) << t.name;
}

TEST(Tables, PieceKeyIndexNumbersTheTwelvePieces) {
    // Code 0 maps to 0. Each single-bit code 1, 2, 4, 8, 16, 32 and the same code plus 128 get the
    // next two indices: code 1 gives 1 and 129 gives 2.
    const int codes[13] = {0, 1, 129, 2, 130, 4, 132, 8, 136, 16, 144, 32, 160};
    for (int i = 0; i < 13; i++) EXPECT_EQ(pieceKeyIndex[codes[i]], i);
    // A two-bit code and 128 alone fall back to index 0, like an empty square.
    EXPECT_EQ(pieceKeyIndex[3], 0);
    EXPECT_EQ(pieceKeyIndex[128], 0);
}

TEST(Tables, SlidingAttacksStopAtTheFirstBlocker) {
    int e1 = sq("e1");
    // Bits 4 and 7 are e1 itself and h1: the attack set runs to the edge and includes the blocker
    // on h1.
    Bitboard rank = (1 << 4) | (1 << 7);
    EXPECT_EQ(rankAttacksOf(e1, rank), squares({"a1", "b1", "c1", "d1", "f1", "g1", "h1"}));
    // A blocker on g1 cuts off h1.
    rank |= 1 << 6;
    EXPECT_EQ(rankAttacksOf(e1, rank), squares({"a1", "b1", "c1", "d1", "f1", "g1"}));
    // The same rank on the fifth row: the byte is found by the square's rank.
    EXPECT_EQ(rankAttacksOf(sq("e5"), rank << 32), squares({"a5", "b5", "c5", "d5", "f5", "g5"}));

    // Occupancy 1 holds only a1, the attacker, so the whole long diagonal is attacked.
    int a1 = sq("a1");
    EXPECT_EQ(diagA1H8AttacksOf(a1, 1), squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
    // h1 shares its byte with a2..g8 but has no a1-h8 neighbour on the board.
    int h1 = sq("h1");
    EXPECT_EQ(diagA1H8Shift[h1], 8 * 1);
    // Even with that whole byte occupied, h1 gets nothing on this diagonal.
    EXPECT_EQ(diagA1H8AttacksOf(h1, Bitboard(255) << 8), 0u);
    // The file lookup takes rotated occupancy: the d-file is byte 3, with bit r standing for rank
    // r + 1. Bits 0, 3 and 6 are d1, d4 (the attacker) and d7, so the rays end on d1 and d7.
    const Bitboard dFile = Bitboard((1 << 3) | (1 << 6) | (1 << 0)) << (3 * 8);
    EXPECT_EQ(fileAttacksOf(sq("d4"), dFile), squares({"d1", "d2", "d3", "d5", "d6", "d7"}));
    // Blockers on the end squares change nothing: the ray ends there anyway.
    EXPECT_EQ(fileAttacksOf(sq("d4"), dFile | (Bitboard(1 << 7) << (3 * 8))), fileAttacksOf(sq("d4"), dFile));
}

// The rotated boards give the same attack sets as walking the board. From
// an empty square the sets are compared on the occupied squares only.
TEST(Tables, RotatedLookupsAgreeWithABoardWalk) {
    struct Check {
        // Walks each direction until it leaves the board, adding the first occupied square and
        // then stopping. This matches the lookups' rule that a blocker is itself attacked.
        static Bitboard walk(const Position& p, int from, const int (*steps)[2], int n) {
            Bitboard set = 0;
            for (int d = 0; d < n; d++) {
                int f = (from & 7) + steps[d][0], r = (from >> 3) + steps[d][1];
                while (f >= 0 && f < 8 && r >= 0 && r < 8) {
                    set |= bitMask[r * 8 + f];
                    if (p.board[r * 8 + f]) break;
                    f += steps[d][0];
                    r += steps[d][1];
                }
            }
            return set;
        }
        static void visit(Position& p, void*) {
            static const int rook[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            static const int bishop[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
            for (int s = 0; s < 64; s++) {
                // For an occupied square the full sets must match. For an empty one, only the
                // occupied squares are compared.
                Bitboard seen = p.board[s] ? ~Bitboard(0) : p.occupied;
                ASSERT_EQ(rookAttacksFrom(s, p.occupied, p.occupiedFiles) & seen, walk(p, s, rook, 4) & seen) << s;
                ASSERT_EQ(bishopAttacksFrom(s, p.occupiedDiagA1H8, p.occupiedDiagA8H1) & seen,
                          walk(p, s, bishop, 4) & seen)
                    << s;
            }
        }
    };
    // Check::visit is passed as the callback with no user data.
    walkRandomGames(7, 2, 40, Check::visit, nullptr);
}

TEST(Tables, PawnAttacksStayOnTheBoard) {
    EXPECT_EQ(whitePawnAttacks[sq("a2")], squares({"b3"}));
    EXPECT_EQ(whitePawnAttacks[sq("h7")], squares({"g8"}));
    // A white pawn on the last rank attacks nothing rather than wrapping.
    EXPECT_EQ(whitePawnAttacks[sq("e8")], 0u);
    EXPECT_EQ(blackPawnAttacks[sq("a7")], squares({"b6"}));
    EXPECT_EQ(blackPawnAttacks[sq("d1")], 0u);
    // In the corner a knight has two targets and a king has three.
    EXPECT_EQ(knightAttacks[sq("a1")], squares({"b3", "c2"}));
    EXPECT_EQ(kingAttacks[sq("h8")], squares({"g8", "g7", "h7"}));
}

TEST(Tables, SquarePairs) {
    // Both end squares are excluded. Pairs not on one line, equal squares and neighbours give an
    // empty set.
    EXPECT_EQ(between[sq("a1")][sq("h8")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(between[sq("a1")][sq("b3")], 0u);
    EXPECT_EQ(between[sq("e1")][sq("e1")], 0u);
    EXPECT_EQ(between[sq("e1")][sq("e2")], 0u);
    EXPECT_EQ(between[sq("h1")][sq("a8")], squares({"g2", "f3", "e4", "d5", "c6", "b7"}));

    struct Pair {
        const char *a, *b;
        int kind, step;
    };
    // kind 1 is a rank with step ±1, 2 a file with ±8, 3 the a1-h8 direction with ±9, 4 the a8-h1
    // direction with ±7, and 0 no line with step 0. The sign follows from a to b. The same square
    // counts as kind 1 with step -1.
    const Pair pairs[] = {
        {"a1", "h1", 1, 1},  {"h1", "a1", 1, -1}, {"e2", "e7", 2, 8},  {"e7", "e2", 2, -8}, {"a1", "h8", 3, 9},
        {"h8", "b2", 3, -9}, {"h1", "a8", 4, 7},  {"a8", "h1", 4, -7}, {"a1", "b3", 0, 0},  {"d4", "d4", 1, -1},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(lineKind[sq(p.a)][sq(p.b)], p.kind) << p.a << p.b;
        EXPECT_EQ(lineStep[sq(p.a)][sq(p.b)], p.step) << p.a << p.b;
    }
}

TEST(Tables, RaysAndLines) {
    EXPECT_EQ(rayNorth[sq("e6")], squares({"e7", "e8"}));
    EXPECT_EQ(raySouthEast[sq("f2")], squares({"g1"}));
    EXPECT_EQ(rayNorthWest[sq("f2")], squares({"e3", "d4", "c5", "b6", "a7"}));
    // Rays exclude the origin, so rookRays[a1] is the a-file and first rank without a1.
    EXPECT_EQ(rookRays[sq("a1")], (fileMask[0] | rankMask[0]) & ~bitMask[0]);
    EXPECT_EQ(bishopRays[sq("d4")], (diagA1H8Line[sq("d4")] | diagA8H1Line[sq("d4")]));
    // Seven squares on the a1-h8 diagonal plus six from a7 to g1, d4 excluded, gives 13.
    EXPECT_EQ(popCount(bishopRays[sq("d4")]), 13);
}

}  // namespace
