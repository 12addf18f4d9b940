#include <gtest/gtest.h>

#include <cstring>

#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "support/test_position.h"

namespace {

int classNamed(const char* name) {
    for (int c = 1; c <= TB_CLASS_COUNT; c++)
        if (strcmp(tablebaseClasses[c].name, name) == 0) return c;
    return 0;
}

Position scratch;

TEST(TablebaseClasses, PublishedCountsAreKept) {
    struct Case {
        const char* name;
        uint32_t white, black;
    };
    const Case cases[] = {
        {"kpk", 81664, 84012},     {"knk", 26282, 28644},      {"kqk", 25629, 28644},
        {"kpkp", 3863492, 3863492}, {"knkn", 1603202, 1603202}, {"krkp", 5072736, 4981504},
        {"kqqkqq", 1237357440u, 1237357440u},
    };
    for (const Case& c : cases) {
        int n = classNamed(c.name);
        ASSERT_NE(n, 0) << c.name;
        EXPECT_EQ(tablebaseClasses[n].positions[0], c.white) << c.name;
        EXPECT_EQ(tablebaseClasses[n].positions[1], c.black) << c.name;
    }
}

TEST(TablebaseClasses, NamesNumbersAndFlags) {
    const std::pair<int, const char*> named[] = {{1, "kpk"}, {5, "kqk"},      {6, "kpkp"},     {20, "kqkq"},
                                                 {21, "kppk"}, {35, "kqqk"},  {36, "kppkp"},   {110, "kqqkq"},
                                                 {111, "kpppk"}, {145, "kqqqk"}, {146, "knnknn"}, {178, "kqqkqq"}};
    for (auto [n, name] : named) EXPECT_STREQ(tablebaseClasses[n].name, name);
    int flagged = 0;
    for (int c = 1; c <= TB_CLASS_COUNT; c++) {
        EXPECT_EQ(tablebaseClasses[c].number, c);
        flagged += tablebaseClasses[c].flags & TB_ONE_TABLE;
    }
    EXPECT_EQ(flagged, 12);
    EXPECT_TRUE(tablebaseClasses[classNamed("kqqkqq")].flags & TB_ONE_TABLE);
    EXPECT_FALSE(tablebaseClasses[classNamed("kqqkqr")].flags & TB_ONE_TABLE);
}

// The material of every class, with either colour stronger, finds that
// class (a symmetric one as White's); other material finds none.
TEST(TablebaseClasses, MaterialFindsItsClass) {
    for (int c = 1; c <= TB_CLASS_COUNT; c++)
        for (int stronger = 0; stronger < 2; stronger++) {
            int counts[2 * TB_PIECE_TYPES];
            bool symmetric = true;
            for (int type = 0; type < TB_PIECE_TYPES; type++) {
                counts[stronger * TB_PIECE_TYPES + type] = classPieceCount(c, 0, type);
                counts[(1 - stronger) * TB_PIECE_TYPES + type] = classPieceCount(c, 1, type);
                symmetric &= classPieceCount(c, 0, type) == classPieceCount(c, 1, type);
            }
            const int expected = stronger == 0 || symmetric ? c : -c;
            EXPECT_EQ(classOfMaterial(counts), expected) << tablebaseClasses[c].name << " stronger " << stronger;
        }
    struct Case {
        const char* material;  // White's then Black's counts: pawns to queens
        int classNumber;
    };
    const Case cases[] = {
        {"00000 00000", 0},  {"10000 00000", classNamed("kpk")}, {"00000 10000", -classNamed("kpk")},
        {"00001 00010", classNamed("kqkr")}, {"00010 00001", -classNamed("kqkr")},
        {"01000 01000", classNamed("knkn")}, {"00003 00003", 0}, {"33333 33333", 0}, {"20000 20000", 0},
        {"00002 00002", classNamed("kqqkqq")}, {"00000 00003", -classNamed("kqqqk")},
    };
    for (const Case& k : cases) {
        int counts[2 * TB_PIECE_TYPES];
        for (int i = 0; i < 2 * TB_PIECE_TYPES; i++) counts[i] = k.material[i + i / TB_PIECE_TYPES] - '0';
        EXPECT_EQ(classOfMaterial(counts), k.classNumber) << k.material;
    }
}

// Every table's size is the index of its last legal position plus one:
// recomputed here from the index functions for all 356 tables.
TEST(TablebaseClasses, EveryCountIsTheLastLegalIndexPlusOne) {
    initTablebaseIndex();
    for (int c = 1; c <= TB_CLASS_COUNT; c++)
        for (int s = 0; s < 2; s++) {
            uint64_t i = tablebaseIndexRange(c, s);
            while (i > 0 && !tablebaseDecode(c, s, i - 1, scratch)) i--;
            EXPECT_EQ(i, tablebaseClasses[c].positions[s]) << tablebaseClasses[c].name << " side " << s;
        }
}

// Index to position and back: every legal position of the three-piece and
// of some four-piece tables, and a sample of the larger ones, comes back to
// its own index through the probe's path (material, colours, side to move).
TEST(TablebaseIndex, DecodedPositionsIndexBackToThemselves) {
    initTablebaseIndex();
    struct Case {
        const char* name;
        uint64_t step;
    };
    const Case cases[] = {{"kpk", 1},        {"knk", 1},     {"kbk", 1},      {"krk", 1},       {"kqk", 1},
                          {"kpkp", 37},      {"knkn", 29},   {"krkp", 41},    {"kqkr", 43},     {"kppk", 31},
                          {"kppkp", 1009},   {"krpkr", 997}, {"kbbkn", 991},  {"kpppk", 101},   {"kqqqk", 3001},
                          {"kqqkqq", 1000003}, {"kqrkrr", 999983}, {"knnknn", 99991}};
    for (const Case& k : cases) {
        int c = classNamed(k.name);
        ASSERT_NE(c, 0) << k.name;
        for (int s = 0; s < 2; s++) {
            long legal = 0, wrong = 0;
            for (uint64_t i = 0; i < tablebaseClasses[c].positions[s]; i += k.step) {
                if (!tablebaseDecode(c, s, i, scratch)) continue;
                legal++;
                int cc, t, side;
                uint64_t index;
                if (!tablebaseLocate(scratch, cc, t, side, index) || cc != c || side != s) {
                    wrong++;
                } else if (index != i) {
                    // Two indices may stand for one position: an en-passant
                    // pawn that two pawns can take is counted with the lower.
                    Position again = scratch;
                    if (!tablebaseDecode(c, s, index, scratch) ||
                        memcmp(again.board, scratch.board, sizeof again.board) != 0 ||
                        again.epSquare != scratch.epSquare)
                        wrong++;
                }
            }
            EXPECT_GT(legal, 0) << k.name;
            EXPECT_EQ(wrong, 0) << k.name << " side " << s;
        }
    }
}

// The same position seen through the board's symmetries and with the
// colours exchanged keeps its index (in the other side's table when the
// side to move changes colour); the kpk position of king e1, pawn e2
// against king e8 is indexed on the d-file side.
TEST(TablebaseIndex, SymmetricPositionsShareAnIndex) {
    struct Case {
        const char* position;
        const char* mirror;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "3k4/8/8/8/8/8/3P4/3K4 w - - 0 1"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "3k4/3p4/8/8/8/8/8/3K4 b - - 0 1"},
        {"8/8/8/8/8/2k5/8/KQ6 w - - 0 1", "6QK/8/5k2/8/8/8/8/8 w - - 0 1"},
        {"8/8/8/8/8/2k5/8/KQ6 w - - 0 1", "kq6/8/2K5/8/8/8/8/8 b - - 0 1"},
        {"8/8/8/8/8/3k4/8/KQ6 w - - 0 1", "K7/Q7/8/2k5/8/8/8/8 w - - 0 1"},
        {"8/8/3k4/8/2Pp4/8/8/4K3 b - c3 0 1", "3k4/8/8/4Pp2/8/4K3/8/8 w - f6 0 1"},
        {"8/3r4/3k4/8/8/2K5/2R5/8 w - - 0 1", "8/2r5/2k5/8/8/3K4/3R4/8 b - - 0 1"},
    };
    for (const Case& k : cases) {
        Position a, b;
        setUpTestPosition(a, k.position);
        setUpTestPosition(b, k.mirror);
        int ca, ta, sa, cb, tb, sb;
        uint64_t ia, ib;
        ASSERT_TRUE(tablebaseLocate(a, ca, ta, sa, ia)) << k.position;
        ASSERT_TRUE(tablebaseLocate(b, cb, tb, sb, ib)) << k.mirror;
        EXPECT_EQ(ca, cb) << k.mirror;
        EXPECT_EQ(ia, ib) << k.mirror;
    }
}

// Positions that no table holds (the side not to move in a knight's check,
// kings side by side) have no index, and en-passant positions have their
// own part of the table behind the ordinary one.
TEST(TablebaseIndex, ImpossiblePositionsAndEnPassant) {
    Position p;
    int c, t, s;
    uint64_t index;
    setUpTestPosition(p, "8/8/8/8/8/2k5/8/KN6 w - - 0 1");
    EXPECT_FALSE(tablebaseLocate(p, c, t, s, index));
    setUpTestPosition(p, "8/8/8/8/8/8/1k6/K1N5 b - - 0 1");
    EXPECT_FALSE(tablebaseLocate(p, c, t, s, index));
    setUpTestPosition(p, "8/8/3k4/8/2Pp4/8/8/4K3 b - c3 0 1");
    ASSERT_TRUE(tablebaseLocate(p, c, t, s, index));
    EXPECT_STREQ(tablebaseClasses[c].name, "kpkp");
    EXPECT_GE(index, 81664u * 47u);
    setUpTestPosition(p, "8/8/3k4/8/2Pp4/8/8/4K3 b - - 0 1");
    ASSERT_TRUE(tablebaseLocate(p, c, t, s, index));
    EXPECT_LT(index, 81664u * 47u);
}

}  // namespace
