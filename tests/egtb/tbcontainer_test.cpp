/*
 * Tests the compressed tablebase container by compressing tables with compressTable, writing them
 * to a scratch file, reading them back through readHeader, and comparing each loaded or decoded
 * block with the source bytes. Broken headers and blocks are checked against the return codes the
 * reader gives. The prefix-code builder is checked on complete, over-full and incomplete sets of
 * code lengths. Compressed files are registered with tablebaseInit and probed against the plain
 * tables. All decoding shares one static DecodeBlock from workArea, which is stamped again on
 * every call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "egtb/tablebase.h"
#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbcontainer.h"
#include "egtb/tbindex.h"
#include "support/notation_support.h"
#include "support/report_support.h"
#include "support/tablebase_support.h"
#include "egtb/tbcompress.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// An open file holding the bytes, read back through the container reader.
struct ContainerFile {
    // The file goes into the current directory, which each test makes a ScratchDirectory. If the
    // open fails, file stays null.
    explicit ContainerFile(const Bytes& bytes) {
        writeBinaryFile("container.emd", bytes);
        file = fopen("container.emd", "rb");
    }
    // The descriptor is freed whether or not readHeader filled it in.
    ~ContainerFile() {
        if (file) fclose(file);
        freeContainerDescriptor(descriptor);
    }
    // The tests expect descriptor to be non-null exactly when this returns 0.
    int readHeader() { return ::readHeader(file, &descriptor); }
    FILE* file = nullptr;
    ContainerDescriptor* descriptor = nullptr;
};

// The stamp is rewritten on every call, so a test that changed it through the returned reference
// leaves no trace for the next caller.
DecodeBlock& workArea() {
    static DecodeBlock work;
    work.stamp = DECODE_BLOCK_STAMP;
    return work;
}

// Counts how many blocks were kept raw and how many were prefix-coded.
struct BlockKinds {
    int stored = 0, coded = 0;
};

// Decodes every block and compares it with the original bytes.
BlockKinds expectSameBlocks(const Bytes& original, const Bytes& container) {
    BlockKinds kinds;
    ContainerFile f(container);
    EXPECT_EQ(f.readHeader(), 0);
    if (!f.descriptor) return kinds;
    // containerLength must give back the uncompressed size, not the file size.
    EXPECT_EQ(containerLength(*f.descriptor), original.size());
    std::vector<uint8_t> out(TB_BLOCK_SIZE);
    for (uint32_t b = 0; b < f.descriptor->blocks; b++) {
        int length = 0;
        EXPECT_EQ(loadCompressedBlock(f.file, *f.descriptor, b, workArea(), out.data(), &length), 0) << b;
        // Block b is compared with the source starting at b times TB_BLOCK_SIZE, over the length
        // the loader reported, so a short last block is covered too.
        EXPECT_EQ(memcmp(out.data(), &original[(size_t)b * TB_BLOCK_SIZE], (size_t)length), 0) << b;
        // A block counts as stored when its span in the file equals its decoded length, meaning
        // nothing was saved by coding it.
        bool stored = f.descriptor->offset[b + 1] - f.descriptor->offset[b] == (uint32_t)length;
        (stored ? kinds.stored : kinds.coded)++;
    }
    return kinds;
}

Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (unsigned char& b : out) b = (unsigned char)random();
    return out;
}

TEST(TablebaseContainer, BlocksComeBackAsTheyWent) {
    ScratchDirectory scratch;
    // Three full blocks plus 100 bytes gives a short last block. The lone 7 breaks one long run of
    // zeros.
    Bytes zeros(3 * TB_BLOCK_SIZE + 100, 0);
    zeros[5000] = 7;
    // Literals only, with frequencies that give codes longer than the
    // 13-bit first level.
    Bytes skewed;
    // Counts run 1, 2, 3, 5, 8 and so on, each the sum of the two before, over 20 symbols spaced
    // 11 apart. That makes 28655 bytes, with the rarest symbol far rarer than the most common.
    for (int symbol = 0, count = 1, previous = 1; symbol < 20; symbol++) {
        skewed.insert(skewed.end(), (size_t)count, (unsigned char)(symbol * 11));
        int next = count + previous;
        previous = count;
        count = next;
    }
    // The fixed seed keeps the shuffled order, and so the compressed output, the same on every
    // run.
    std::shuffle(skewed.begin(), skewed.end(), std::mt19937(5));
    CompressOptions literalsOnly;
    literalsOnly.distances = {0};
    CompressOptions storeOnly;
    storeOnly.storeOnly = true;
    struct Case {
        const char* name;
        Bytes data;
        CompressOptions options;
        bool stored, coded;
    };
    const Case cases[] = {
        {"kqk.nbw", readBinaryFile(generatedTables() + "/kqk.nbw"), {}, false, true},
        {"kpk.nbb", readBinaryFile(generatedTables() + "/kpk.nbb"), {}, false, true},
        {"zeros: long copies", zeros, {}, false, true},
        {"random bytes are stored", randomBytes(2 * TB_BLOCK_SIZE + 1, 1), {}, true, false},
        {"one byte", Bytes(1, 42), {}, true, false},
        {"stored on request", readBinaryFile(generatedTables() + "/kqk.nbw"), storeOnly, true, false},
        {"long codes", skewed, literalsOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is compressed with its own options and then every block is decoded and
        // checked.
        BlockKinds kinds = expectSameBlocks(c.data, compressTable(c.data, c.options));
        EXPECT_EQ(kinds.stored > 0, c.stored);
        EXPECT_EQ(kinds.coded > 0, c.coded);
    }
    ContainerFile f(compressTable(skewed, literalsOnly));
    ASSERT_EQ(f.readHeader(), 0);
    bool longCode = false;
    // Any negative lookup entry other than INT16_MIN is taken as a code longer than the first
    // level.
    for (int16_t e : f.descriptor->lookup) longCode |= e < 0 && e != INT16_MIN;
    EXPECT_TRUE(longCode);
}

// Puts a corrected header checksum back after a change to the header.
void resealHeader(Bytes& c) {
    // The header length is a big-endian word at bytes 64 to 67. Its last four bytes hold the
    // checksum of everything before them.
    uint32_t h = (uint32_t)c[64] << 24 | (uint32_t)c[65] << 16 | (uint32_t)c[66] << 8 | c[67];
    uint32_t sum = containerChecksum(c.data(), h - 4);
    // The checksum is written back most significant byte first.
    for (int i = 0; i < 4; i++) c[h - 4 + i] = (unsigned char)(sum >> (24 - 8 * i));
}

TEST(TablebaseContainer, BrokenHeadersAreRefused) {
    ScratchDirectory scratch;
    const Bytes good = compressTable(readBinaryFile(generatedTables() + "/kqk.nbb"));
    struct Case {
        const char* name;
        void (*change)(Bytes&);
        int code;
    };
    const Case cases[] = {
        {"sound", [](Bytes&) {}, 0},
        {"too short for the fixed header", [](Bytes& c) { c.resize(50); }, CONTAINER_READ_ERROR},
        {"header cut short", [](Bytes& c) { c.resize(100); }, CONTAINER_READ_ERROR},
        {"banner", [](Bytes& c) { c[3] ^= 1; }, CONTAINER_BROKEN},
        {"header length below 84", [](Bytes& c) { c[64] = c[65] = c[66] = 0, c[67] = 83; }, CONTAINER_BROKEN},
        {"header length too long", [](Bytes& c) { c[65] = 0x7f; }, CONTAINER_BROKEN},
        {"block size above 2^16", [](Bytes& c) { c[70] = 17; }, CONTAINER_BROKEN},
        {"byte 71", [](Bytes& c) { c[71] = 23; }, CONTAINER_BROKEN},
        {"no blocks", [](Bytes& c) { c[72] = c[73] = c[74] = c[75] = 0; }, CONTAINER_BROKEN},
        {"huge block count", [](Bytes& c) { c[72] = 0x7f; }, CONTAINER_BROKEN},
        {"magic word", [](Bytes& c) { c[79] ^= 1; }, CONTAINER_BROKEN},
        {"header checksum", [](Bytes& c) { c[90] ^= 1; }, CONTAINER_BROKEN},
        {"code lengths no longer complete",
         [](Bytes& c) {
             // Only the low 16 bits of the header length are read, which is enough because this
             // header is shorter than 65536 bytes.
             uint32_t h = (uint32_t)c[66] << 8 | c[67];
             // This byte is taken as a code length. Flipping it while the header is resealed means
             // the checksum passes and the failure must come from the lengths.
             c[h - 6] ^= 0xff;
             resealHeader(c);
         },
         CONTAINER_BROKEN},
        {"blocks missing from the end", [](Bytes& c) { c.pop_back(); }, CONTAINER_BROKEN},
    };
    for (const Case& k : cases) {
        // Each case changes its own copy of the sound container.
        Bytes c = good;
        k.change(c);
        ContainerFile f(c);
        EXPECT_EQ(f.readHeader(), k.code) << k.name;
        EXPECT_EQ(f.descriptor != nullptr, k.code == 0) << k.name;
    }
}

TEST(TablebaseContainer, BrokenBlocksGiveTheirCodes) {
    ScratchDirectory scratch;
    const Bytes data = readBinaryFile(generatedTables() + "/kpk.nbw");
    Bytes c = compressTable(data);
    ContainerFile f(c);
    ASSERT_EQ(f.readHeader(), 0);
    const ContainerDescriptor& d = *f.descriptor;
    std::vector<uint8_t> out(TB_BLOCK_SIZE);
    int length;
    // d.blocks is one past the last valid block number.
    EXPECT_EQ(loadCompressedBlock(f.file, d, d.blocks, workArea(), out.data(), &length), BLOCK_BAD_NUMBER);
    // A copy is changed so that the shared work area keeps its stamp.
    DecodeBlock unstamped = workArea();
    unstamped.stamp = 0;
    EXPECT_EQ(loadCompressedBlock(f.file, d, 0, unstamped, out.data(), &length), BLOCK_BAD_STAMP);

    // Block 1 (coded) as the decoder sees it, cut, lengthened and stamped
    // wrongly.
    uint32_t from = d.offset[1], size = d.offset[2] - d.offset[1];
    // Block 1 must be coded, not stored, for the decode checks below to mean anything.
    ASSERT_LT(size, (uint32_t)TB_BLOCK_SIZE);
    DecodeBlock& work = workArea();
    // The raw block bytes are placed where loadCompressedBlock would put them.
    memcpy(work.data, &c[from], size);
    EXPECT_EQ(decodeBlock(d, work, (int)size, out.data(), TB_BLOCK_SIZE), 0);
    EXPECT_EQ(decodeBlock(d, work, (int)size - 2, out.data(), TB_BLOCK_SIZE), DECODE_SHORT);
    // The two extra bytes are zero so that the lengthened input is defined data left over after
    // the block.
    work.data[size] = work.data[size + 1] = 0;
    EXPECT_EQ(decodeBlock(d, work, (int)size + 2, out.data(), TB_BLOCK_SIZE), DECODE_LEFT_OVER);
    EXPECT_EQ(decodeBlock(d, work, (int)size, out.data(), TB_BLOCK_SIZE + 1), DECODE_BAD_LENGTH);
    // work refers to the shared static block, so the stamp is put back afterwards for the calls
    // that follow.
    work.stamp = 1;
    EXPECT_EQ(decodeBlock(d, work, (int)size, out.data(), TB_BLOCK_SIZE), DECODE_BAD_STAMP);
    work.stamp = DECODE_BLOCK_STAMP;

    // A changed byte in the file fails the block's checksum; a file cut
    // after registration fails the read.
    Bytes changed = c;
    // The flipped bit lies inside block 1 and leaves the header alone, so readHeader still
    // succeeds and block 0 still loads.
    changed[from + 3] ^= 0x40;
    ContainerFile g(changed);
    ASSERT_EQ(g.readHeader(), 0);
    EXPECT_EQ(loadCompressedBlock(g.file, *g.descriptor, 1, workArea(), out.data(), &length), BLOCK_BAD_CHECKSUM);
    EXPECT_EQ(loadCompressedBlock(g.file, *g.descriptor, 0, workArea(), out.data(), &length), 0);
}

TEST(TablebaseContainer, PrefixCodes) {
    ContainerDescriptor d;
    uint8_t lengths[CONTAINER_SYMBOLS] = {};
    // No symbols at all is accepted as an empty code.
    EXPECT_TRUE(buildCodeTables(d, lengths));
    EXPECT_TRUE(d.emptyCode);
    lengths[65] = 1;
    EXPECT_TRUE(buildCodeTables(d, lengths));
    EXPECT_EQ(d.onlySymbol, 65);
    lengths[65] = 2;
    // One symbol of length 2 covers only a quarter of the code space.
    EXPECT_FALSE(buildCodeTables(d, lengths));
    // Two length-1 codes fill it exactly: 1/2 + 1/2 = 1.
    lengths[65] = lengths[66] = 1;
    EXPECT_TRUE(buildCodeTables(d, lengths));
    lengths[67] = 1;
    EXPECT_FALSE(buildCodeTables(d, lengths));  // over-full
    lengths[66] = 2;
    lengths[67] = 3;
    // Here 1/2 + 1/4 + 1/8 = 7/8, which leaves a gap. Adding a second length-3 code below makes
    // the total 1.
    EXPECT_FALSE(buildCodeTables(d, lengths));  // not complete
    lengths[68] = 3;
    EXPECT_TRUE(buildCodeTables(d, lengths));

    // The only symbol is read without bits: eight of them from no input.
    memset(lengths, 0, sizeof lengths);
    lengths[65] = 1;
    ASSERT_TRUE(buildCodeTables(d, lengths));
    d.blockSize = TB_BLOCK_SIZE;
    std::vector<uint8_t> out(8);
    EXPECT_EQ(decodeBlock(d, workArea(), 0, out.data(), 8), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(8, 65));
    memset(lengths, 0, sizeof lengths);
    ASSERT_TRUE(buildCodeTables(d, lengths));
    // An empty code cannot decode the four input bytes.
    EXPECT_EQ(decodeBlock(d, workArea(), 4, out.data(), 8), DECODE_BAD_CODE);
}

// Compressed tables register under all three names and probe as the plain
// ones do; a broken block unregisters its file.
TEST(TablebaseContainer, CompressedTablesAreProbed) {
    ScratchDirectory scratch;
    std::filesystem::create_directories("plain");
    std::filesystem::create_directories("packed");
    copyTables("plain", {"kqk.nbw", "kqk.nbb", "krk.nbw", "krk.nbb"});
    // The three files use three naming forms: the table name plus .emd, an underscore in place of
    // the dot, and no separator at all.
    writeBinaryFile("packed/kqk.nbw.emd", compressTable(readBinaryFile("plain/kqk.nbw")));
    writeBinaryFile("packed/kqk_nbb.emd", compressTable(readBinaryFile("plain/kqk.nbb")));
    Bytes krk = compressTable(readBinaryFile("plain/krk.nbw"));
    writeBinaryFile("packed/krknbw.emd", krk);

    initTablebaseIndex();
    static Position p;
    std::vector<int> plainScores[2];
    RecordingReporter reported;
    ASSERT_EQ(tablebaseInit("plain"), 1);
    // Scores for class c go in slot c - 4. Positions that do not decode keep the mark 99999.
    for (int c : {5, 4})
        for (int t = 0; t < 2; t++)
            for (uint32_t i = 0; i < tablebaseClasses[c].positions[t]; i++) {
                int score = 99999;
                if (tablebaseDecode(c, t, i, p)) tablebaseProbe(p, score);
                plainScores[c - 4].push_back(score);
            }
    // Verbose mode makes registration write the messages that are checked below.
    tablebaseVerbose = true;
    ASSERT_EQ(tablebaseInit("packed"), 1);
    tablebaseVerbose = false;
    std::string out = reported.messages;
    EXPECT_NE(out.find("kqk.nbw.emd registered"), std::string::npos) << out;
    EXPECT_NE(out.find("kqk_nbb.emd registered"), std::string::npos) << out;
    EXPECT_NE(out.find("krknbw.emd registered"), std::string::npos) << out;
    EXPECT_NE(out.find("Allocated "), std::string::npos) << out;
    long differ = 0;
    for (int c : {5, 4}) {
        size_t k = 0;
        // Only the first side of class 4 was packed. Its scores come first in the saved list, so k
        // lines up with them.
        for (int t = 0; t < (c == 5 ? 2 : 1); t++)
            for (uint32_t i = 0; i < tablebaseClasses[c].positions[t]; i++, k++) {
                int score = 99999;
                if (tablebaseDecode(c, t, i, p)) tablebaseProbe(p, score);
                differ += score != plainScores[c - 4][k];
            }
    }
    EXPECT_EQ(differ, 0);

    // The last byte of the first krk block changed after registration.
    FILE* f = fopen("packed/krknbw.emd", "r+b");
    ASSERT_TRUE(f);
    // The header length is read from bytes 66 and 67. The byte at h + 10 is then changed in place
    // in the registered file.
    uint32_t h = (uint32_t)krk[66] << 8 | krk[67];
    fseek(f, (long)h + 10, SEEK_SET);
    fputc(krk[h + 10] ^ 0x21, f);
    fclose(f);
    ASSERT_EQ(tablebaseInit("packed"), 1);
    ASSERT_TRUE(tablebaseDecode(4, 0, 5, p));
    int score;
    EXPECT_FALSE(tablebaseProbe(p, score));
    // A failed probe clears the file's name, taking it off the register.
    EXPECT_TRUE(tablebaseFiles[4][0].name.empty());
    tablebaseRelease();
}

// A header that does not fit is reported and its file skipped.
TEST(TablebaseContainer, BrokenCompressedFilesAreReported) {
    ScratchDirectory scratch;
    Bytes packed = compressTable(readBinaryFile(generatedTables() + "/kqk.nbw"));
    Bytes broken = packed;
    // Byte 10 lies in the header, so this container is reported as broken.
    broken[10] ^= 1;
    writeBinaryFile("kqk.nbw.emd", broken);
    // This container is sound but holds bytes that do not belong to krk, and it is reported as
    // corrupted.
    Bytes other = compressTable(Bytes(TB_BLOCK_SIZE * 3 + 5, 3));
    writeBinaryFile("krk.nbw.emd", other);
    // Forty bytes is shorter than the fixed header, which gives a read error just like the 50-byte
    // case above.
    writeBinaryFile("kbk.nbw.emd", Bytes(40, 0));
    RecordingReporter reported;
    // None of the three files registers, so the count is 0.
    EXPECT_EQ(tablebaseInit("."), 0);
    const std::string& out = reported.messages;
    // Reported paths use the platform's own separator after the directory ".".
    std::string sep = std::string(".") + (std::filesystem::path::preferred_separator == '\\' ? "\\" : "/");
    EXPECT_NE(out.find("*** Unable to read " + sep + "kqk.nbw.emd - file broken\n"), std::string::npos) << out;
    EXPECT_NE(out.find("*** " + sep + "krk.nbw.emd corrupted\n"), std::string::npos) << out;
    EXPECT_NE(out.find("*** Unable to read " + sep + "kbk.nbw.emd - read error\n"), std::string::npos) << out;
    tablebaseRelease();
}

}  // namespace
