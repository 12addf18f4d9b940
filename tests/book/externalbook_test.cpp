#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/bookmaker.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "support/notation_support.h"
#include "support/test_position.h"

namespace {

struct FileEntry {
    uint64_t key;
    Move move;
};

// Writes a book file by hand: the count as given, then the keys and the
// moves of the entries, cut after `bytes` bytes when that is not negative.
void writeBook(const char* name, uint32_t count, const std::vector<FileEntry>& entries, long bytes = -1) {
    std::string data;
    auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; i++) data += (char)(value >> (8 * i));
    };
    put(count, 4);
    for (const FileEntry& e : entries) put(e.key, 8);
    for (const FileEntry& e : entries) put(e.move, 4);
    if (bytes >= 0) data.resize((size_t)bytes);
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

std::vector<FileEntry> readBook(const char* name) {
    std::vector<FileEntry> entries;
    FILE* f = fopen(name, "rb");
    if (!f) return entries;
    auto get = [&](int size) {
        uint64_t value = 0;
        for (int i = 0; i < size; i++) value |= (uint64_t)(fgetc(f) & 255) << (8 * i);
        return value;
    };
    const uint32_t n = (uint32_t)get(4);
    entries.resize(n);
    for (FileEntry& e : entries) e.key = get(8);
    for (FileEntry& e : entries) e.move = (Move)get(4);
    fclose(f);
    return entries;
}

Position afterMoves(const char* moves) {
    Position p;
    setUpPosition(p, true);
    playTestMoves(p, moves);
    return p;
}

class ExternalBook : public testing::Test {
protected:
    void SetUp() override { bookFileName = "test.bin"; }
    void TearDown() override {
        releaseExternalBook();
        closeBookFile();
        bookFileName = "wbbbook.bin";
    }
    ScratchDirectory scratch;
};

const char* const GAMES =
    "[Event \"one\"]\n[White \"a\"]\n[Black \"b\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 1-0\n\n"
    "[Event \"two\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 {a comment} 4. c3 Nf6 1/2-1/2\n\n"
    "[Event \"three\"]\n\n"
    "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 0-1\n\n"
    "[Event \"four\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\"]\n\n"
    "1. e4 Kd7 *\n\n"
    "[Event \"five\"]\n\n"
    "1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. Qxh7 *\n\n"
    "[Event \"six\"]\n\n"
    "1. d4 d5 2. c4 e6 *\n";

// The maker counts games per position and move up to the ply limit and
// keeps what enough games played; the lookup finds each kept move.
TEST_F(ExternalBook, MakerWritesWhatEnoughGamesPlayedAndTheLookupFindsIt) {
    writeTextFile("games.pgn", GAMES);
    ReportCollector reports;
    BookMaker maker;
    startBookMaker(maker, 6);
    std::vector<std::string> messages;
    ASSERT_TRUE(addPgnFile(maker, "games.pgn", messages));
    // A game with an illegal move is passed over whole, named as annotate
    // names it.
    EXPECT_EQ(maker.gamesRead, 4);
    EXPECT_EQ(maker.gamesSkipped, 2);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "game 4: set up from a position, passed over",
                            "game 5: \"4. Qxh7\" is no legal move (after 6 half-moves): passed over"}));
    ASSERT_EQ(writeBookFile(maker, 2, "test.bin"), 4);
    const std::vector<FileEntry> entries = readBook("test.bin");
    for (size_t i = 1; i < entries.size(); i++) EXPECT_LT(entries[i - 1].key, entries[i].key);
    // e4 (3 games), e5 (2), Nf3 (2), Nc6 (2); Bb5, Bc4, c5, d4 once each.
    struct Case {
        const char* before;
        const char* move;
        bool found;
    } cases[] = {{"", "e2e4", true},          {"e2e4", "e7e5", true},           {"e2e4 e7e5", "g1f3", true},
                 {"e2e4 e7e5 g1f3", "b8c6", true}, {"e2e4 e7e5 g1f3 b8c6", "f1b5", false},
                 {"e2e4 e7e5 g1f3 b8c6 f1b5", "a7a6", false}, {"e2e4 c7c5", "g1f3", false}, {"d2d4", "d7d5", false}};
    for (const Case& c : cases) {
        Position p = afterMoves(c.before);
        Move m = NULL_MOVE;
        EXPECT_EQ(externalBookRootMove(p, m), c.found) << c.before;
        if (c.found) {
            EXPECT_EQ(m, testMove(p, c.move)) << c.before;
        }
    }
    EXPECT_EQ(externalBookSize(), 4u);

    startBookMaker(maker, 24);
    writeTextFile("lines.txt", "# two lines\n1.d4 d5 2.c4 e6\nd4 d5 c4 c6\nd4 Nf6 Bxh7\n");
    messages.clear();
    ASSERT_TRUE(addLineFile(maker, "lines.txt", messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "line 4: ply 3: \"Bxh7\" is not a legal move");
    EXPECT_EQ(maker.gamesRead, 3);
    // d4 (3), d5 (2), c4 (2); e6, c6 and Nf6 once each.
    EXPECT_EQ(writeBookFile(maker, 2, "test.bin"), 3);
    EXPECT_EQ(writeBookFile(maker, 1, "test.bin"), 6);
}

// Castling written with zeros, as many files do, counts like O-O and O-O-O
// in games and in lines.
TEST_F(ExternalBook, MakerReadsCastlingWithZeros) {
    writeTextFile("zeros.pgn",
                  "[Event \"zeros\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 Nf6 5. d3 d6 6. Nc3 Bg4 7. Be3 Qd7 "
                  "8. Qd2 0-0-0 *\n");
    writeTextFile("zeros.txt", "e4 e5 Nf3 Nc6 Bc4 Bc5 0-0 Nf6 d3 d6 Nc3 Bg4 Be3 Qd7 Qd2 0-0-0\n");
    ReportCollector reports;
    BookMaker maker;
    startBookMaker(maker, 24);
    std::vector<std::string> messages;
    ASSERT_TRUE(addPgnFile(maker, "zeros.pgn", messages));
    ASSERT_TRUE(addLineFile(maker, "zeros.txt", messages));
    EXPECT_EQ(messages, std::vector<std::string>{});
    ASSERT_EQ(writeBookFile(maker, 2, "test.bin"), 16);
    const char* const before = "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5";
    Position p = afterMoves(before);
    Move m = NULL_MOVE;
    ASSERT_TRUE(externalBookRootMove(p, m));
    EXPECT_EQ(m, testMove(p, "e1g1"));
    p = afterMoves("e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 d7d6 b1c3 c8g4 c1e3 d8d7 d1d2");
    ASSERT_TRUE(externalBookRootMove(p, m));
    EXPECT_EQ(m, testMove(p, "e8c8"));
}

// A position met twice in one game counts that game once.
TEST_F(ExternalBook, RepeatedPositionCountsOneGame) {
    BookMaker maker;
    startBookMaker(maker, 40);
    Position p;
    setUpPosition(p, true);
    std::vector<Move> moves;
    for (const char* text : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"}) {
        moves.push_back(testMove(p, text));
        makeMove(p, moves.back());
    }
    addBookGame(maker, moves);
    for (const auto& [pair, games] : maker.games) EXPECT_EQ(games, 1u);
    EXPECT_EQ(maker.games.size(), 4u);
}

// Bisection at the edges of the key table and inside runs of equal keys.
TEST_F(ExternalBook, LookupFindsTheFirstKeyAndNothingOutsideTheTable) {
    const std::vector<FileEntry> entries = {
        {0x10, 101}, {0x20, 201}, {0x20, 202}, {0x20, 203}, {0x8000000000000000ull, 301}, {0xFFFFFFFFFFFFFFF0ull, 401}};
    writeBook("test.bin", (uint32_t)entries.size(), entries);
    struct Case {
        uint64_t key;
        bool found;
        Move move;
    } cases[] = {{0x10, true, 101},  {0x0F, false, 0}, {0x0, false, 0}, {0x15, false, 0},
                 {0x8000000000000000ull, true, 301}, {0x7FFFFFFFFFFFFFFFull, false, 0},
                 {0xFFFFFFFFFFFFFFF0ull, true, 401}, {0xFFFFFFFFFFFFFFFFull, false, 0}};
    for (const Case& c : cases) {
        Move m = 0;
        EXPECT_EQ(externalBookLookup(c.key, m), c.found) << std::hex << c.key;
        if (c.found) {
            EXPECT_EQ(m, c.move) << std::hex << c.key;
        }
    }
    // Each of three equal keys comes up about a third of the time.
    std::map<Move, int> chosen;
    srand(12345);
    const int draws = 3000;
    for (int i = 0; i < draws; i++) {
        Move m = 0;
        ASSERT_TRUE(externalBookLookup(0x20, m));
        chosen[m]++;
    }
    ASSERT_EQ(chosen.size(), 3u);
    for (const auto& [move, count] : chosen) {
        EXPECT_GT(count, draws / 4) << move;
        EXPECT_LT(count, draws * 5 / 12) << move;
    }
}

// The move is played only when it is the generator's word for the move,
// bit for bit.
TEST_F(ExternalBook, MoveDifferingFromTheGeneratedWordIsNotPlayed) {
    Position capture = afterMoves("e2e4 d7d5");
    Position enPassant = afterMoves("e2e4 g8f6 e4e5 d7d5");
    const Move takes = testMove(capture, "e4d5");
    const Move ep = testMove(enPassant, "e5d6");
    ASSERT_TRUE(moveIsEnPassant(ep));
    struct Case {
        Position* p;
        Move stored;
        bool played;
    } cases[] = {
        {&capture, takes, true},
        {&capture, takes & ~(255u << 12), false},  // captured piece missing
        {&capture, takes | 1u << 29, false},       // a bit above the move fields
        {&enPassant, ep, true},
        {&enPassant, ep & ~EN_PASSANT_FLAG, false},
        {&enPassant, makeMoveWord(36, 43, 0), false},  // the plain squares
    };
    for (const Case& c : cases) {
        releaseExternalBook();
        writeBook("test.bin", 1, {{c.p->hashKey, c.stored}});
        Move m = NULL_MOVE;
        EXPECT_EQ(externalBookRootMove(*c.p, m), c.played) << std::hex << c.stored;
        if (c.played) {
            EXPECT_EQ(m, c.stored);
        }
    }
}

// Files that cannot be the book: nothing is found, nothing is kept, and a
// count far beyond the file costs no memory for what is not there.
TEST_F(ExternalBook, TruncatedAndHostileFilesGiveNoBook) {
    const std::vector<FileEntry> three = {{1, 11}, {2, 22}, {3, 33}};
    struct Case {
        const char* what;
        uint32_t count;
        long bytes;  // -1: the whole file
    } cases[] = {
        {"keys cut short", 3, 4 + 8 * 2},
        {"moves cut short", 3, 4 + 8 * 3 + 4 * 2},
        {"count above the entries", 4, -1},
        {"count of 2^32 - 1", 0xFFFFFFFFu, -1},
        {"count cut short", 3, 3},
        {"empty file", 3, 0},
        {"no entries", 0, -1},
    };
    for (const Case& c : cases) {
        releaseExternalBook();
        writeBook("test.bin", c.count, c.count == 0 ? std::vector<FileEntry>{} : three, c.bytes);
        Move m = 0;
        EXPECT_FALSE(externalBookLookup(2, m)) << c.what;
        EXPECT_EQ(externalBookSize(), 0u) << c.what;
        // Remembered as no book: the file is not read at the next lookups,
        // until the name is opened again.
        writeBook("test.bin", 3, three);
        EXPECT_FALSE(externalBookLookup(2, m)) << c.what;
        EXPECT_TRUE(openBookFile()) << c.what;
        EXPECT_TRUE(externalBookLookup(2, m)) << c.what;
    }
    // A missing file is tried again at the next lookup.
    releaseExternalBook();
    remove("test.bin");
    Move m = 0;
    EXPECT_FALSE(externalBookLookup(2, m));
    writeBook("test.bin", 3, three);
    EXPECT_TRUE(externalBookLookup(2, m));
    EXPECT_EQ(m, 22u);
    // A count smaller than the file holds reads that many entries.
    releaseExternalBook();
    writeBook("test.bin", 2, three);
    EXPECT_TRUE(externalBookLookup(1, m));
    EXPECT_EQ(externalBookSize(), 2u);
}

// Released tables come back from the file at the next lookup; the file
// opened at start-up is closed by the first lookup.
TEST_F(ExternalBook, ReleaseReadsTheFileAgain) {
    writeBook("test.bin", 1, {{5, 55}});
    ASSERT_TRUE(openBookFile());
    Move m = 0;
    EXPECT_TRUE(externalBookLookup(5, m));
    EXPECT_EQ(bookFile, nullptr);
    writeBook("test.bin", 1, {{5, 66}});
    EXPECT_TRUE(externalBookLookup(5, m));
    EXPECT_EQ(m, 55u);
    releaseExternalBook();
    EXPECT_EQ(externalBookSize(), 0u);
    EXPECT_TRUE(externalBookLookup(5, m));
    EXPECT_EQ(m, 66u);
}

}  // namespace
