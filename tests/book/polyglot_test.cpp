#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/polyglot.h"
#include "engine/mode.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "support/notation_support.h"
#include "support/test_position.h"

namespace {

Position fromFen(const char* fen) {
    Position p;
    setUpTestPosition(p, fen);
    return p;
}

// The test keys the format's description publishes.
TEST(PolyglotKey, PublishedTestKeys) {
    const struct {
        const char* fen;
        uint64_t key;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
    };
    for (const auto& c : cases) {
        Position p = fromFen(c.fen);
        EXPECT_EQ(polyglotKey(p), c.key) << c.fen;
    }
}

// The same keys reached by playing the moves: the en-passant file counts
// only with a capturing pawn beside the pawn that advanced.
TEST(PolyglotKey, KeysAfterPlayedMoves) {
    const struct {
        const char* moves;
        uint64_t key;
    } cases[] = {
        {"e2e4", 0x823c9b50fd114196ULL},
        {"e2e4 d7d5", 0x0756b94461c50fb0ULL},
        {"e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
    };
    for (const auto& c : cases) {
        Position p;
        setUpPosition(p, true);
        playTestMoves(p, c.moves);
        EXPECT_EQ(polyglotKey(p), c.key) << c.moves;
    }
}

// A played game and its FEN give one key: after a castling the other
// wing's right is gone too, and a right lost by a rook's move stays lost.
TEST(PolyglotKey, PlayedPositionsKeyAsTheirFen) {
    const struct {
        const char* moves;
        const char* fen;
    } cases[] = {
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1", "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"},
        {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 g8f6 d2d3 e8g8",
         "r1bq1rk1/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQ1RK1 w - - 1 6"},
        {"h2h4 a7a5 h1h3 a8a6 h3h1 a6a8", "rnbqkbnr/1ppppppp/8/p7/7P/8/PPPPPPP1/RNBQKBNR w Qk - 4 4"},
    };
    for (const auto& c : cases) {
        Position played;
        setUpPosition(played, true);
        playTestMoves(played, c.moves);
        Position set = fromFen(c.fen);
        EXPECT_EQ(polyglotKey(played), polyglotKey(set)) << c.moves;
    }
}

// Move codes: castling as the king taking its rook, promotions by their
// number, and codes that name no legal move.
TEST(PolyglotMove, CodesAndWords) {
    struct Case {
        const char* fen;
        const char* move;    // Brixa's move, "" for none
        uint16_t code;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", (uint16_t)(Sq::h1 | Sq::e1 << 6)},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", (uint16_t)(Sq::a1 | Sq::e1 << 6)},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", (uint16_t)(Sq::h8 | Sq::e8 << 6)},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", (uint16_t)(Sq::a8 | Sq::e8 << 6)},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8q", (uint16_t)(Sq::a8 | Sq::a7 << 6 | 4 << 12)},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8n", (uint16_t)(Sq::a8 | Sq::a7 << 6 | 1 << 12)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", (uint16_t)(Sq::f3 | Sq::g1 << 6)},
        // No move: the empty code, a promotion without its piece, a move
        // that is not legal, bit 15.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "", (uint16_t)(Sq::a8 | Sq::a7 << 6)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", (uint16_t)(Sq::e5 | Sq::e2 << 6)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", (uint16_t)(0x8000 | Sq::f3 | Sq::g1 << 6)},
    };
    for (const Case& c : cases) {
        Position p = fromFen(c.fen);
        const Move expected = *c.move ? testMove(p, c.move) : 0;
        EXPECT_EQ(polyglotMoveWord(p, c.code), expected) << c.fen << " " << c.move;
        if (expected) {
            EXPECT_EQ(polyglotMoveCode(p, expected), c.code) << c.move;
        }
    }
}

void writeBytes(const char* name, const std::string& data) {
    FILE* f = fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
}

std::string polyglotBytes(const std::vector<PolyglotEntry>& entries) {
    std::string data;
    for (const PolyglotEntry& e : entries) {
        unsigned char bytes[POLYGLOT_ENTRY_BYTES];
        writePolyglotEntry(bytes, e);
        data.append((const char*)bytes, sizeof bytes);
    }
    return data;
}

class PolyglotBook : public testing::Test {
protected:
    void SetUp() override {
        bookFileName = "book.bin";
        savedRandom = randomMode;
        setUpPosition(start, true);
        key = polyglotKey(start);
    }
    void TearDown() override {
        releaseExternalBook();
        closeBookFile();
        bookFileName = "wbbbook.bin";
        randomMode = savedRandom;
    }
    uint16_t code(const char* move) { return polyglotMoveCode(start, testMove(start, move)); }
    ScratchDirectory scratch;
    bool savedRandom = true;
    Position start;
    uint64_t key = 0;
};

// Without random play the heaviest legal move; illegal and weightless
// entries are never played, and other keys around do not disturb.
TEST_F(PolyglotBook, HeaviestLegalMoveWithoutRandomPlay) {
    randomMode = false;
    const uint16_t illegal = (uint16_t)(Sq::e5 | Sq::e2 << 6);
    writeBytes("book.bin", polyglotBytes({{key - 1, code("a2a3"), 900},
                                          {key, code("d2d4"), 10},
                                          {key, illegal, 5000},
                                          {key, code("e2e4"), 30},
                                          {key, code("g1f3"), 0},
                                          {key + 1, code("h2h3"), 900}}));
    ASSERT_TRUE(openBookFile());
    Move m = 0;
    ASSERT_TRUE(externalBookRootMove(start, m));
    EXPECT_EQ(m, testMove(start, "e2e4"));
    EXPECT_TRUE(externalBookIsPolyglot());
    EXPECT_EQ(externalBookSize(), 6u);
    // A position the book does not hold.
    Position after = start;
    playTestMoves(after, "b2b3");
    EXPECT_FALSE(externalBookRootMove(after, m));
}

// Random play draws by weight: a move of weight 3 comes about three times
// as often as one of weight 1; weight 0 never.
TEST_F(PolyglotBook, RandomPlayDrawsByWeight) {
    randomMode = true;
    srand(7);
    writeBytes("book.bin", polyglotBytes({{key, code("d2d4"), 1}, {key, code("e2e4"), 3}, {key, code("c2c4"), 0}}));
    std::map<Move, int> chosen;
    const int draws = 4000;
    for (int i = 0; i < draws; i++) {
        Move m = 0;
        ASSERT_TRUE(externalBookRootMove(start, m));
        chosen[m]++;
    }
    EXPECT_EQ(chosen.count(testMove(start, "c2c4")), 0u);
    EXPECT_GT(chosen[testMove(start, "e2e4")], draws * 2 / 3);
    EXPECT_LT(chosen[testMove(start, "e2e4")], draws * 5 / 6);
}

// Files that are no Polyglot book, judged by their bytes. A stray byte at
// the end is tolerated.
TEST_F(PolyglotBook, HostileFiles) {
    const std::string two = polyglotBytes({{key, code("e2e4"), 1}, {key + 5, code("d2d4"), 1}});
    const std::string unsorted = polyglotBytes({{key + 5, code("d2d4"), 1}, {key, code("e2e4"), 1}});
    const struct {
        const char* what;
        std::string data;
        bool book;
        const char* problem;
    } cases[] = {
        {"two entries", two, true, ""},
        {"a stray byte at the end", two + "\n", true, ""},
        {"two stray bytes", two + "\n\n", false, "its size is no multiple of 16"},
        {"cut in an entry", two.substr(0, 27), false, "its size is no multiple of 16"},
        {"keys out of order", unsorted, false, "its keys are out of order"},
        // e2 to e2: a code that is a move on no board, in the second entry.
        {"an impossible move code", polyglotBytes({{key, code("e2e4"), 1}, {key + 5, 12 << 6 | 12, 1}}), false,
         "entry 2 has the move code 0x030c, which is no move"},
        {"only zeros", std::string(64, '\0'), false, "it holds no move"},
        {"empty", "", false, ""},
        {"one byte", "\x01", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        releaseExternalBook();
        writeBytes("book.bin", c.data);
        EXPECT_EQ(openBookFile(), c.book);
        EXPECT_EQ(bookFileProblem, c.problem);
        Move m = 0;
        EXPECT_EQ(externalBookRootMove(start, m), c.book);
        EXPECT_EQ(externalBookSize(), c.book ? 2u : 0u);
    }
}

// A file far larger than any book is refused by its size, before a byte is
// read or any memory taken.
TEST_F(PolyglotBook, HugeFileIsRefusedUnread) {
    writeBytes("book.bin", "");
    std::error_code error;
    std::filesystem::resize_file("book.bin", POLYGLOT_MAX_BYTES + POLYGLOT_ENTRY_BYTES, error);
    ASSERT_FALSE(error) << error.message();
    EXPECT_FALSE(openBookFile());
    EXPECT_EQ(bookFileProblem, "it is too large to read");
    Move m = 0;
    EXPECT_FALSE(externalBookRootMove(start, m));
    EXPECT_EQ(externalBookSize(), 0u);
    remove("book.bin");
}

// Brixa's own format keeps working beside the Polyglot one, also with a
// one-entry file of 16 bytes, which has a Polyglot book's size.
TEST_F(PolyglotBook, OwnFormatStillRead) {
    const Move e4 = testMove(start, "e2e4");
    std::string own;
    auto put = [&](uint64_t value, int size) {
        for (int i = 0; i < size; i++) own += (char)(value >> (8 * i));
    };
    put(1, 4);
    put(start.hashKey, 8);
    put(e4, 4);
    writeBytes("book.bin", own);
    ASSERT_TRUE(openBookFile());
    Move m = 0;
    ASSERT_TRUE(externalBookRootMove(start, m));
    EXPECT_EQ(m, e4);
    EXPECT_FALSE(externalBookIsPolyglot());
}

// The book Debian's gnuchess-book package ships: the moves of the start
// position and their weights, as "polyglot dump-book" finds them too.
TEST_F(PolyglotBook, GnuchessBookAtTheStart) {
    const char* const path = "/usr/share/games/gnuchess/book.bin";
    if (fileKind(path) != FILE_REGULAR) GTEST_SKIP() << path << " missing (package gnuchess-book)";
    bookFileName = path;
    ASSERT_TRUE(openBookFile());
    const std::vector<std::pair<const char*, uint32_t>> expected = {
        {"e2e4", 12135}, {"d2d4", 11257}, {"g1f3", 3745}, {"c2c4", 3294}, {"g2g3", 243},
        {"b2b3", 38},    {"f2f4", 35},    {"b1c3", 16},   {"b2b4", 16},   {"e2e3", 7},
        {"d2d3", 5},     {"g2g4", 4},     {"a2a3", 2}};
    BookChoice choices[64];
    const int count = polyglotBookMoves(start, choices, 64);
    ASSERT_EQ(count, (int)expected.size());
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(choices[i].move, testMove(start, expected[i].first)) << i;
        EXPECT_EQ(choices[i].weight, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(externalBookSize(), 180358u);
    randomMode = false;
    Move m = 0;
    ASSERT_TRUE(externalBookRootMove(start, m));
    EXPECT_EQ(m, testMove(start, "e2e4"));
    // After 1. e4 c5 the book answers as White again.
    Position sicilian = start;
    playTestMoves(sicilian, "e2e4 c7c5");
    EXPECT_GT(polyglotBookMoves(sicilian, choices, 64), 1);
}

}  // namespace
