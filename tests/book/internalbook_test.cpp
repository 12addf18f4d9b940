#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/booklines.h"
#include "book/internalbookdata.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "protocol/winboard.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/test_position.h"

namespace {

struct CompiledMove {
    int from;
    int to;
    bool entered;
};

// A compiled line as the loader reads it: pairs up to the zero byte, the
// terminator standing for a1 when the length is odd.
std::vector<CompiledMove> decode(const uint8_t* line) {
    std::vector<CompiledMove> moves;
    const size_t length = strlen((const char*)line);
    for (size_t i = 0; i < length; i += 2) {
        const int t = line[i + 1];
        moves.push_back({line[i], t & 63, (t & BOOK_PLAY_THROUGH) == 0});
    }
    return moves;
}

// The legal move of p from one square to another, NULL_MOVE if none.
Move legalMove(Position& p, int from, int to) {
    MoveList legal;
    generateMoves(p, legal, false);
    Move found = NULL_MOVE;
    for (int k = 0; k < legal.count; k++)
        if (moveFrom(legal.entries[k].move) == from && moveTo(legal.entries[k].move) == to) found = legal.entries[k].move;
    return found;
}

// What the lines say, position by position: the moves entered for each
// key, and the keys met only before played-through moves.
struct BookContent {
    std::map<uint64_t, std::set<Move>> entered;
    std::set<uint64_t> playedThrough;
    std::set<std::vector<Move>> enteredSequences;
    std::map<std::vector<Move>, std::set<Move>> sequenceMoves;
};

BookContent readContent() {
    BookContent content;
    for (int r = 0; r < internalBookReferenceCount; r++) {
        Position p;
        setUpPosition(p, true);
        std::vector<Move> sequence;
        for (const CompiledMove& m : decode(internalBookReferences[r])) {
            const Move move = legalMove(p, m.from, m.to);
            if (move == NULL_MOVE) break;
            if (m.entered) {
                content.entered[p.hashKey].insert(move);
                content.sequenceMoves[sequence].insert(move);
            } else {
                content.playedThrough.insert(p.hashKey);
            }
            makeMove(p, move);
            sequence.push_back(move);
        }
    }
    return content;
}

std::string sourcePath() { return std::string(BRIXA_SOURCE_DIR) + "/book/internalbook.txt"; }

class InternalBook : public testing::Test {
protected:
    void SetUp() override {
        hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
        testing::internal::CaptureStdout();
        hashAllocate();
        testing::internal::GetCapturedStdout();
        hashAge = 0;
    }
    void TearDown() override { hashFree(); }
    // The entry holding p, or none.
    static std::optional<HashEntry> entryOf(const Position& p) {
        const HashEntry e = hashProbe(p);
        if (!hashEntryHolds(e, p.hashKey)) return std::nullopt;
        return e;
    }
    // Every entry as the search reads it, in table order.
    static std::vector<HashEntry> readTable() {
        std::vector<HashEntry> entries;
        for (uint32_t i = 0; i < hashTable.count; i++) entries.push_back(hashLoad(hashTable.entries[i]));
        return entries;
    }
};

// Every source line reads from the start position, and the compiled table
// holds exactly those lines (weights as repeated references, marks as the
// side word says), in the source's order.
TEST_F(InternalBook, CompiledTableIsTheSourceAndEveryLineIsLegal) {
    std::ifstream source(sourcePath());
    ASSERT_TRUE(source) << sourcePath();
    std::string text;
    int row = 0, reference = 0;
    while (std::getline(source, text)) {
        row++;
        BookSourceLine line;
        bool empty = false;
        std::string message;
        ASSERT_TRUE(readBookSourceLine(text, line, empty, message)) << "row " << row << ": " << message;
        if (empty) continue;
        for (int k = 0; k < line.weight; k++, reference++) {
            ASSERT_LT(reference, internalBookReferenceCount) << "row " << row;
            if (k > 0) {
                EXPECT_EQ(internalBookReferences[reference], internalBookReferences[reference - 1]);
            }
            const std::vector<CompiledMove> compiled = decode(internalBookReferences[reference]);
            ASSERT_EQ(compiled.size(), line.moves.size()) << "row " << row;
            for (size_t i = 0; i < compiled.size(); i++) {
                EXPECT_EQ(compiled[i].from, moveFrom(line.moves[i])) << "row " << row << " ply " << i + 1;
                EXPECT_EQ(compiled[i].to, moveTo(line.moves[i])) << "row " << row << " ply " << i + 1;
                EXPECT_EQ(compiled[i].entered, bookEntersPly(line.side, (int)i)) << "row " << row << " ply " << i + 1;
            }
        }
    }
    EXPECT_EQ(reference, internalBookReferenceCount);
}

TEST_F(InternalBook, CompiledLinesAreLegal) {
    for (int r = 0; r < internalBookReferenceCount; r++) {
        Position p;
        setUpPosition(p, true);
        int ply = 0;
        for (const CompiledMove& m : decode(internalBookReferences[r])) {
            ply++;
            const Move move = legalMove(p, m.from, m.to);
            ASSERT_NE(move, NULL_MOVE) << "reference " << r << " ply " << ply;
            EXPECT_EQ(movePromotion(move), 0);
            makeMove(p, move);
        }
    }
}

// The outline of the book: sizes, marks and first moves, computed from the
// compiled data.
TEST_F(InternalBook, Outline) {
    std::set<const uint8_t*> distinct;
    std::map<const uint8_t*, int> references;
    int plies = 0, marked = 0, full = 0, shortest = 99, longest = 0, marksNothing = 0, whiteOnly = 0, blackOnly = 0;
    int oddLines = 0;
    std::map<std::string, int> firstEntered;
    for (int r = 0; r < internalBookReferenceCount; r++) {
        const uint8_t* line = internalBookReferences[r];
        references[line]++;
        const std::vector<CompiledMove> moves = decode(line);
        if (moves.size() > 0 && moves[0].entered) {
            const char name[5] = {(char)('a' + (moves[0].from & 7)), (char)('1' + (moves[0].from >> 3)),
                                  (char)('a' + (moves[0].to & 7)), (char)('1' + (moves[0].to >> 3)), 0};
            firstEntered[name]++;
        }
        if (!distinct.insert(line).second) continue;
        const int n = (int)moves.size();
        plies += n;
        full += n == 24;
        shortest = std::min(shortest, n);
        longest = std::max(longest, n);
        // Which side's moves are all entered and which all marked.
        bool whiteEntered = true, blackEntered = true, whiteMarked = true, blackMarked = true;
        for (int i = 0; i < n; i++) {
            marked += !moves[i].entered;
            bool& entered = i % 2 == 0 ? whiteEntered : blackEntered;
            bool& notEntered = i % 2 == 0 ? whiteMarked : blackMarked;
            entered = entered && moves[i].entered;
            notEntered = notEntered && !moves[i].entered;
        }
        const bool none = whiteEntered && blackEntered;
        const bool white = whiteEntered && blackMarked;
        const bool black = blackEntered && whiteMarked;
        marksNothing += none;
        whiteOnly += white;
        blackOnly += black;
        oddLines += strlen((const char*)line) % 2;
    }
    std::map<int, int> repeated;
    for (const auto& [line, count] : references)
        if (count > 1) repeated[count]++;

    EXPECT_EQ(internalBookReferenceCount, 359);
    EXPECT_EQ(distinct.size(), 345u);
    EXPECT_EQ(shortest, 12);
    EXPECT_EQ(longest, 24);
    EXPECT_EQ(full, 283);
    EXPECT_EQ(plies, 7872);
    EXPECT_EQ(marked, 1135);
    EXPECT_EQ(marksNothing, 243);
    EXPECT_EQ(whiteOnly, 83);
    EXPECT_EQ(blackOnly, 19);
    EXPECT_EQ(oddLines, 1);
    EXPECT_EQ(firstEntered, (std::map<std::string, int>{
                                {"e2e4", 158}, {"d2d4", 131}, {"c2c4", 26}, {"g1f3", 23}, {"g2g3", 2}}));
    int repeatedLines = 0;
    for (const auto& [count, lines] : repeated) {
        EXPECT_GE(count, 2);
        EXPECT_LE(count, 5);
        repeatedLines += lines;
    }
    EXPECT_EQ(repeatedLines, 9);
}

// After the load every position the lines enter holds one of the moves the
// lines give for it, as a book entry; positions the lines only pass
// through hold nothing. Also prints how many positions have a book move.
TEST_F(InternalBook, EntersTheMovesOfTheLinesAndNotThePlayedThroughOnes) {
    const BookContent content = readContent();
    srand(7);
    loadInternalBook();
    int several = 0;
    for (const auto& [key, moves] : content.entered) {
        several += moves.size() > 1;
        Position p;
        p.hashKey = key;
        const std::optional<HashEntry> e = entryOf(p);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->scoreDepthBound, BOOK_ENTRY_WORD3);
        EXPECT_EQ(hashEntryAge(*e), 0);
        EXPECT_EQ(moves.count(hashEntryMove(*e)), 1u) << std::hex << key;
    }
    int severalSequences = 0;
    for (const auto& [sequence, moves] : content.sequenceMoves) severalSequences += moves.size() > 1;
    int onlyPlayedThrough = 0;
    for (uint64_t key : content.playedThrough) {
        if (content.entered.count(key)) continue;
        onlyPlayedThrough++;
        Position p;
        p.hashKey = key;
        EXPECT_FALSE(entryOf(p).has_value()) << std::hex << key;
    }
    EXPECT_GT(onlyPlayedThrough, 0);
    printf("book positions %zu, with several moves %d; move sequences %zu, with several moves %d\n",
           content.entered.size(), several, content.sequenceMoves.size(), severalSequences);
}

// Each entered move is the generator's own word for it (captures and en
// passant included), so that the search takes it as a legal root move.
TEST_F(InternalBook, EntryMovesAreLegalMoveWords) {
    srand(3);
    loadInternalBook();
    int checked = 0;
    for (int r = 0; r < internalBookReferenceCount; r++) {
        Position p;
        setUpPosition(p, true);
        for (const CompiledMove& m : decode(internalBookReferences[r])) {
            const Move move = legalMove(p, m.from, m.to);
            const std::optional<HashEntry> e = entryOf(p);
            if (e) {
                const Move stored = hashEntryMove(*e);
                EXPECT_EQ(legalMove(p, moveFrom(stored), moveTo(stored)), stored);
                checked++;
            }
            makeMove(p, move);
        }
    }
    EXPECT_GT(checked, 0);
}

// Known positions have a book move after a new game; a line's last move to
// a1 is entered although its to-byte is the terminator.
TEST_F(InternalBook, NewGameEntersTheBookEvenWhenTheWindowSwitchIsOff) {
    // A new game may give the pieces random offsets; the tests after this
    // one count on the plain values.
    const std::array<int, 64> values = pieceValue;
    useInternalBook = false;
    newGame();
    useInternalBook = true;
    pieceValue = values;
    const char* const lines[] = {"", "e2e4", "d2d4 d7d5 c2c4", "e2e4 c7c5", "d2d4 g8f6 c2c4"};
    for (const char* line : lines) {
        Position p;
        setUpPosition(p, true);
        playTestMoves(p, line);
        const std::optional<HashEntry> e = entryOf(p);
        ASSERT_TRUE(e.has_value()) << line;
        EXPECT_EQ(hashEntryDepth(*e), HASH_BOOK_DEPTH);
        EXPECT_EQ(hashEntryScore(*e), HASH_BOOK_SCORE);
        const Move m = hashEntryMove(*e);
        EXPECT_EQ(legalMove(p, moveFrom(m), moveTo(m)), m) << line;
    }
}

TEST_F(InternalBook, LineEndingOnA1EntersItsLastMove) {
    int found = 0;
    for (int r = 0; r < internalBookReferenceCount; r++) {
        const uint8_t* line = internalBookReferences[r];
        if (strlen((const char*)line) % 2 == 0) continue;
        found++;
        srand(11);
        hashClear();
        loadInternalBook();
        Position p;
        setUpPosition(p, true);
        const std::vector<CompiledMove> moves = decode(line);
        for (size_t i = 0; i + 1 < moves.size(); i++) makeMove(p, legalMove(p, moves[i].from, moves[i].to));
        const std::optional<HashEntry> e = entryOf(p);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(moveTo(hashEntryMove(*e)), 0);
        EXPECT_EQ(moveFrom(hashEntryMove(*e)), moves.back().from);
    }
    EXPECT_EQ(found, 1);
}

// The load belongs to no game: the game's result and the engine's search
// ply are as before, and the same seed gives the same table.
TEST_F(InternalBook, LoadLeavesTheGameAloneAndFollowsTheSeed) {
    engine.game.result = STALEMATE;
    engine.search->ply = 3;
    srand(5);
    loadInternalBook();
    EXPECT_EQ(engine.game.result, STALEMATE);
    EXPECT_EQ(engine.search->ply, 3);
    engine.search->ply = 0;
    engine.game.result = GAME_ON;
    std::vector<HashSlot> first(hashTable.entries, hashTable.entries + hashTable.count);
    hashClear();
    srand(5);
    loadInternalBook();
    EXPECT_EQ(memcmp(first.data(), hashTable.entries, first.size() * sizeof(HashSlot)), 0);
}

// The table after a load from a known seed, as recorded when the book wrote
// its entries itself; the shuffle follows the C library's rand(), which
// differs between the two builds.
TEST_F(InternalBook, LoadFillsTheRecordedTable) {
#ifdef _WIN32
    constexpr uint64_t recorded = 0x03432D88C8C21131ull;
#else
    constexpr uint64_t recorded = 0x3B5DD504A4911E0Cull;
#endif
    srand(5);
    loadInternalBook();
    const std::vector<HashEntry> entries = readTable();
    EXPECT_EQ(bytesChecksum(entries.data(), entries.size() * sizeof(HashEntry)), recorded);
}

}  // namespace
