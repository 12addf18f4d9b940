#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "egtb/tablebase.h"
#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "support/notation_support.h"
#include "support/report_support.h"
#include "support/tablebase_support.h"
#include "support/test_position.h"

namespace {

#ifdef _WIN32
const std::string separator = "\\";
#else
const std::string separator = "/";
#endif

constexpr int KQK = 5;
constexpr int KQKR = 19;

const std::vector<std::string> threePieceFiles = {"kqk.nbw", "kqk.nbb", "krk.nbw", "krk.nbb", "kbk.nbw",
                                                  "kbk.nbb", "knk.nbw", "knk.nbb", "kpk.nbw", "kpk.nbb"};

// Each test works in a scratch folder with copies of the generated tables;
// registration's remarks are recorded.
class Tablebases : public testing::Test {
protected:
    void SetUp() override { generatedTables(); }
    void TearDown() override { tablebaseRelease(); }

    static std::string init(const char* folders, int expected) {
        RecordingReporter reported;
        int result = tablebaseInit(folders);
        EXPECT_EQ(result, expected) << folders;
        return reported.messages;
    }
    static bool probe(const char* text, int& score) {
        static Position p;
        setUpTestPosition(p, text);
        return tablebaseProbe(p, score);
    }
    // The position of index i of class c's table t.
    static Position& positionAt(int c, int t, uint32_t i) {
        static Position p;
        initTablebaseIndex();
        EXPECT_TRUE(tablebaseDecode(c, t, i, p)) << i;
        return p;
    }
};

TEST_F(Tablebases, KnownPositionsScore) {
    ScratchDirectory scratch;
    copyTables(".", threePieceFiles);
    init(".", 1);
    struct Case {
        const char* position;
        bool found;
        int lowest, highest;
    };
    const Case cases[] = {
        // Mate in one and the checkmated side, also with the colours
        // exchanged (the class found as -5, with the flipped lists).
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", true, 32766, 32766},
        {"2q5/8/8/8/8/1k6/8/K7 b - - 0 1", true, 32766, 32766},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", true, -32768, -32768},
        {"8/8/8/8/8/1k6/1q6/K7 w - - 0 1", true, -32768, -32768},
        // A queen's win; stalemate; a queen given away.
        {"8/8/8/8/8/2k5/8/KQ6 w - - 0 1", true, 32516, 32766},
        {"kq6/8/2K5/8/8/8/8/8 b - - 0 1", true, 32516, 32766},
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", true, 0, 0},
        {"8/8/8/8/8/2k5/1Q6/7K b - - 0 1", true, 0, 0},
        // King and pawn: the pawn on the sixth with the defending king in
        // front draws; the king on the sixth in front of its pawn wins. On
        // the d-file as it is and on the e-file through the mirror.
        {"4k3/8/4P3/4K3/8/8/8/8 w - - 0 1", true, 0, 0},
        {"3k4/8/3P4/3K4/8/8/8/8 b - - 0 1", true, 0, 0},
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", true, -32768, -32518},
        {"3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", true, 32516, 32766},
        {"8/8/8/8/8/8/4p3/3k2K1 b - - 0 1", true, 32516, 32766},
        // Bishop and knight alone draw; four pieces are not in these tables.
        {"8/8/8/3k4/8/8/8/KB6 w - - 0 1", true, 0, 0},
        {"8/8/8/3k4/8/8/8/KN6 b - - 0 1", true, 0, 0},
        {"k7/8/1K6/8/8/8/1r6/1Q6 w - - 0 1", false, 0, 0},
    };
    for (const Case& c : cases) {
        int score = 12345;
        EXPECT_EQ(probe(c.position, score), c.found) << c.position;
        if (!c.found) continue;
        EXPECT_GE(score, c.lowest) << c.position;
        EXPECT_LE(score, c.highest) << c.position;
    }
    // The mirror and the colour exchange give the very same scores.
    int a = 0, b = 0, w = 0, s = 0;
    ASSERT_TRUE(probe("4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", a));
    ASSERT_TRUE(probe("3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", b));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(probe("8/8/8/8/8/2k5/8/KQ6 w - - 0 1", w));
    ASSERT_TRUE(probe("kq6/8/2K5/8/8/8/8/8 b - - 0 1", s));
    EXPECT_EQ(w, s);
}

TEST_F(Tablebases, RegistrationReportsWhatItFound) {
    ScratchDirectory scratch;
    std::filesystem::create_directories("three");
    copyTables("three", threePieceFiles);
    EXPECT_EQ(init("nothing here", 0), "Tablebase folder (nothing here) not found.\n");
    EXPECT_EQ(maxTablebasePieces, 0);
    EXPECT_FALSE(tablebasesFound);

    std::string out = init("nothing here;three,also nothing", 1);
    int kb = 0;
    char tail[80] = "";
    ASSERT_EQ(sscanf(out.c_str(), "Tablebase folder (nothing here) not found.\n"
                                  "Tablebase folder (also nothing) not found.\n"
                                  "3 piece endgame tablebases found\n%d KB of RAM used for TB indices and "
                                  "decompression tables%79[\n]",
                     &kb, tail),
              2)
        << out;
    EXPECT_EQ(std::string(tail), "\n");
    EXPECT_GT(kb, 0);
    EXPECT_EQ(maxTablebasePieces, 3);
    EXPECT_TRUE(tablebasesFound);

    // A four-piece file raises the count; the verbose switch names files.
    std::vector<unsigned char> fake(tablebaseClasses[KQKR].positions[0], 0);
    writeBinaryFile("three/kqkr.nbw", fake);
    tablebaseVerbose = true;
    out = init("three", 1);
    tablebaseVerbose = false;
    EXPECT_NE(out.find("three" + separator + "kqkr.nbw registered\n"), std::string::npos) << out;
    EXPECT_NE(out.find("4 piece endgame tablebases found\n"), std::string::npos) << out;
    EXPECT_EQ(maxTablebasePieces, 4);
}

// Bytes as the probe turns them into scores: a win in n moves is 127 - n,
// a loss in n moves n - 126, 127 is unknown.
TEST_F(Tablebases, StoredBytesBecomeScores) {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw"});
    const char* position = "8/8/8/8/8/2k5/8/KQ6 w - - 0 1";
    Position p;
    setUpTestPosition(p, position);
    int c, t, s;
    uint64_t index;
    ASSERT_TRUE(tablebaseLocate(p, c, t, s, index));
    std::vector<unsigned char> table = readBinaryFile("kqk.nbw");
    struct Case {
        int byte;
        bool found;
        int score;
    };
    const Case cases[] = {{0, true, 0},          {126, true, 32766},   {1, true, 32516},    {-1, true, -32518},
                          {-126, true, -32768}, {-127, true, -32516}, {-128, true, 32514}, {127, false, 0}};
    for (const Case& k : cases) {
        table[index] = (unsigned char)k.byte;
        writeBinaryFile("kqk.nbw", table);
        init(".", 1);
        int score = 12345;
        EXPECT_EQ(probe(position, score), k.found) << k.byte;
        if (k.found) {
            EXPECT_EQ(score, k.score) << k.byte;
        }
    }
}

// A file that does not fit its class is reported and left out; the other
// tables stay in use.
TEST_F(Tablebases, CorruptPlainFileIsReportedAndSkipped) {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw", "krk.nbw"});
    std::vector<unsigned char> table = readBinaryFile("kqk.nbw");
    table.pop_back();
    writeBinaryFile("kqk.nbw", table);
    std::string out = init(".", 1);
    EXPECT_NE(out.find("*** ." + separator + "kqk.nbw corrupted\n"), std::string::npos) << out;
    int score;
    EXPECT_FALSE(probe("8/8/8/8/8/2k5/8/KQ6 w - - 0 1", score));
    EXPECT_TRUE(probe("8/8/8/8/8/2k5/8/KR6 w - - 0 1", score));
}

TEST_F(Tablebases, TwoProbesInOneBlockReadTheFileOnce) {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw"});
    init(".", 1);
    int score;
    long before = tablebaseBlockReads;
    ASSERT_TRUE(tablebaseProbe(positionAt(KQK, 0, 9000), score));
    ASSERT_TRUE(tablebaseProbe(positionAt(KQK, 0, 9001), score));
    ASSERT_TRUE(tablebaseProbe(positionAt(KQK, 0, 9000), score));
    EXPECT_EQ(tablebaseBlockReads - before, 1);
    ASSERT_TRUE(tablebaseProbe(positionAt(KQK, 0, 17000), score));
    EXPECT_EQ(tablebaseBlockReads - before, 2);
}

// 126 blocks fit; the 127th replaces the one used longest ago.
TEST_F(Tablebases, TheBlockUsedLongestAgoMakesRoom) {
    ScratchDirectory scratch;
    std::vector<unsigned char> fake(tablebaseClasses[KQKR].positions[0]);
    for (size_t i = 0; i < fake.size(); i++) fake[i] = (unsigned char)((i / TB_BLOCK_SIZE) & 63);
    writeBinaryFile("kqkr.nbw", fake);
    init(".", 1);
    long before = tablebaseBlockReads;
    for (uint32_t b = 0; b < TB_CACHE_ENTRIES; b++) ASSERT_EQ(readTableByte(KQKR, 0, b, 5), (int)(b & 63));
    EXPECT_EQ(tablebaseBlockReads - before, TB_CACHE_ENTRIES);
    EXPECT_EQ(readTableByte(KQKR, 0, 0, 7), 0);  // cached; block 1 is now the oldest
    EXPECT_EQ(tablebaseBlockReads - before, TB_CACHE_ENTRIES);
    EXPECT_EQ(readTableByte(KQKR, 0, TB_CACHE_ENTRIES, 0), TB_CACHE_ENTRIES & 63);
    EXPECT_EQ(tablebaseBlockReads - before, TB_CACHE_ENTRIES + 1);
    EXPECT_EQ(readTableByte(KQKR, 0, 0, 0), 0);
    EXPECT_EQ(readTableByte(KQKR, 0, 2, 0), 2);
    EXPECT_EQ(tablebaseBlockReads - before, TB_CACHE_ENTRIES + 1);
    EXPECT_EQ(readTableByte(KQKR, 0, 1, 0), 1);
    EXPECT_EQ(tablebaseBlockReads - before, TB_CACHE_ENTRIES + 2);
}

// The last block of kqk.nbw holds 25629 - 3 * 8192 = 1053 bytes.
TEST_F(Tablebases, TheShortLastBlockIsRead) {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw"});
    std::vector<unsigned char> table = readBinaryFile("kqk.nbw");
    init(".", 1);
    EXPECT_EQ(readTableByte(KQK, 0, 3, 1052), (int)(signed char)table[25628]);
    EXPECT_EQ(readTableByte(KQK, 0, 3, 0), (int)(signed char)table[3 * TB_BLOCK_SIZE]);
    // Past the end of the file there is nothing to read: the file goes.
    EXPECT_EQ(readTableByte(KQK, 0, 3, 1053), TB_READ_FAILED);
    EXPECT_TRUE(tablebaseFiles[KQK][0].name.empty());
}

TEST_F(Tablebases, ADeletedFileIsUnregistered) {
    ScratchDirectory scratch;
    copyTables(".", {"kqk.nbw", "krk.nbw"});
    init(".", 1);
    int score;
    ASSERT_TRUE(probe("8/8/8/8/8/2k5/8/KR6 w - - 0 1", score));
    std::filesystem::remove("kqk.nbw");
    long before = tablebaseBlockReads;
    EXPECT_FALSE(probe("8/8/8/8/8/2k5/8/KQ6 w - - 0 1", score));
    EXPECT_TRUE(tablebaseFiles[KQK][0].name.empty());
    long after = tablebaseBlockReads;
    EXPECT_FALSE(probe("8/8/8/8/8/2k5/8/KQ6 w - - 0 1", score));
    EXPECT_EQ(tablebaseBlockReads, after);
    EXPECT_LE(after - before, 1);
    EXPECT_TRUE(probe("8/8/8/8/8/2k5/8/KR6 w - - 0 1", score));
}

}  // namespace
