/*
 * Tests the shared transposition table through its global state: allocation with fallbacks, the
 * three-candidate slot choice, replacement by age and then depth, the packing of stored results,
 * clearing, and reads racing with stores. The fixture can swap in limitedMemory as the allocator
 * to force failed allocations, and TearDown frees the table and restores the allocator, size and
 * age, so each test starts from the defaults. Tests probe with slotOf, write with store at the
 * slot it returns, and read back through hashLoad and hashRead, in the order a search uses them.
 * Several tests use a ten-entry table in which SHARED_KEYS compete for the same three candidates.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/makemove.h"
#include "engine/move.h"
#include "engine/position.h"
#include "platform/platform.h"
#include "search/transposition.h"
#include "support/report_support.h"

namespace {

// Largest request, in bytes, that limitedMemory passes on; zero makes every request fail.
size_t largestAllowedBytes = 0;
// Allocator that refuses any request larger than largestAllowedBytes and otherwise forwards the
// total byte count to tableMemory, so a test can choose which table sizes fail.
void* limitedMemory(size_t count, size_t size) {
    return count * size <= largestAllowedBytes ? tableMemory(count * size) : nullptr;
}

// Every test here shares the global hashTable, hashSizeEntries, hashAge and hashMemoryAllocator,
// so each test must leave them as TearDown resets them.
class TranspositionTable : public testing::Test {
protected:
    // Freeing first and then restoring the allocator, the default size and age 0 keeps a failed or
    // odd-sized table from one test out of the next.
    void TearDown() override {
        hashFree();
        hashMemoryAllocator = savedAllocator;
        hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
        hashAge = 0;
    }
    std::string allocate(uint32_t megabytes) { return allocateEntries(megabytes * HASH_ENTRIES_PER_MB); }
    // Sets the requested size, allocates, and returns every message the allocation reported, so
    // tests can compare the exact fallback text.
    std::string allocateEntries(uint32_t entries) {
        hashSizeEntries = entries;
        RecordingReporter reported;
        hashAllocate();
        return reported.messages;
    }
    // Only the key matters to the table.
    static const Position& withKey(uint64_t key) {
        // A single static Position is reused, so each call overwrites the key of the reference
        // returned earlier; callers use it at once and never hold two.
        static Position p;
        p.hashKey = key;
        return p;
    }
    // The slot the table would use for this key: its own entry, else the first empty candidate,
    // else the one chosen for replacement.
    static uint32_t slotOf(uint64_t key) { return hashSlot(withKey(key)); }
    // Reads a slot through hashLoad, the same path a search uses, rather than the raw words.
    static HashEntry at(uint32_t slot) { return hashLoad(hashTable.entries[slot]); }
    // ply: the storing node's distance from the root.
    static void store(uint32_t slot, uint64_t key, int depth, int bound = HASH_EXACT, int score = 0,
                      Move move = 4095, int ply = 0) {
        // Writes straight into the given slot; the caller chooses the slot, so a test can place a
        // key at any candidate.
        hashStore(hashTable.entries[slot], withKey(key), depth, bound, score, move, ply);
    }
    // Captured when the fixture is built, before any test swaps the allocator, so TearDown can put
    // it back.
    void* (*savedAllocator)(size_t, size_t) = hashMemoryAllocator;
};

TEST_F(TranspositionTable, AllocatesEmptyEntriesAndClears) {
    EXPECT_EQ(allocate(2), "Hashtable of 2 MB used\n");
    ASSERT_TRUE(hashTable.allocated);
    ASSERT_EQ(hashTable.count, 2u * 65536u);
    // Samples every 4099th entry instead of all 131072.
    for (uint32_t i = 0; i < hashTable.count; i += 4099) EXPECT_TRUE(hashEntryEmpty(at(i)));
    // Nonzero words in a middle slot and in the last slot show whether hashClear reaches the whole
    // table.
    hashTable.entries[77] = HashSlot{1, 2};
    hashTable.entries[hashTable.count - 1] = HashSlot{5, 6};
    hashClear();
    EXPECT_TRUE(hashEntryEmpty(at(77)));
    EXPECT_EQ(at(hashTable.count - 1).scoreDepthBound, 0u);
    EXPECT_EQ(allocate(1), "Hashtable of 1 MB used\n");
    EXPECT_EQ(hashTable.count, 65536u);
    hashFree();
    EXPECT_FALSE(hashTable.allocated);
    // A second free and a clear after the free run on a table that is already gone and must not
    // fail.
    hashFree();
    hashClear();
}

TEST_F(TranspositionTable, AFailedAllocationFallsBackToASmallerTable) {
    hashMemoryAllocator = limitedMemory;
    // Room for 3 MB of 16-byte entries: the 20 MB request fails and the fallback lands on 2 MB,
    // the size that fits (4 MB would need 4194304 bytes).
    largestAllowedBytes = 3u * 65536u * 16u;
    EXPECT_EQ(allocate(20),
              "Not enough memory for a hashtable of 20 MB.\n"
              "Hashtable of 2 MB used\n");
    EXPECT_TRUE(hashTable.allocated);
    EXPECT_EQ(hashTable.count, 2u * 65536u);
}

TEST_F(TranspositionTable, WithoutAnyMemoryTheSearchKeepsOneEntry) {
    hashMemoryAllocator = limitedMemory;
    largestAllowedBytes = 0;
    EXPECT_EQ(allocate(8),
              "Not enough memory for a hashtable of 8 MB.\n"
              "No memory for a hashtable; searching with a single entry.\n");
    EXPECT_FALSE(hashTable.allocated);
    ASSERT_EQ(hashTable.count, 1u);
    // Even with no memory the table reports one entry, so probes and stores still have a slot;
    // clearing must empty it too.
    hashTable.entries[0].keyXorData = 9;
    hashClear();
    EXPECT_TRUE(hashEntryEmpty(at(0)));
}

// Ten entries, a size no power of two allows; these keys all share the
// candidates 7, 0 and 8 there (hi + lo, hi + i0 and bits 20-51 of the key).
constexpr uint64_t SHARED_KEYS[] = {0x0000000300000004, 0x000000030000000E, 0x0000000300000018,
                                    0x0000000300000022};
constexpr uint32_t SHARED_SLOTS[] = {7, 0, 8};

TEST_F(TranspositionTable, EachKeyHasThreeCandidatesTakenInOrder) {
    struct Case {
        uint32_t entries;
        uint64_t key;
        uint32_t slots[3];
    };
    // Every sum wraps at 32 bits: 0xFFFFFFFE + 0xFFFFFFFF is 0xFFFFFFFD, not
    // 0x1FFFFFFFD, before the remainder is taken.
    const Case cases[] = {
        {10, 0x0000000300000004, {7, 0, 8}},
        {10, 0xFFFFFFFEFFFFFFFF, {3, 1, 0}},
        {10, 0xFFFFFFFFFFFFFFFF, {4, 3, 2}},
        {13, 0xFFFFFFFF00000005, {4, 3, 11}},
        {2 * 65536, 0x0123456789ABCDEF, {70486, 22717, 53591}},
        {1000003, 0xFEDCBA9876543210, {134686, 410, 875255}},
    };
    // Key 0xFFFFFFFEFFFFFFFF in ten entries: hi 0xFFFFFFFE plus lo 0xFFFFFFFF wraps to 0xFFFFFFFD,
    // 4294967293, whose remainder by 10 is 3, the first candidate. With 13 entries, 0xFFFFFFFF + 5
    // wraps to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, key " << std::hex << c.key);
        allocateEntries(c.entries);
        ASSERT_EQ(hashTable.count, c.entries);
        const uint64_t other = c.key ^ 0x00F0F0F0F0F0F0F0;  // never 0, which would read as empty
        // Empty candidates are taken first, in probe order.
        for (int filled = 0; filled < 3; filled++) {
            // Filling the candidates one at a time shows the probe order: with slot k filled by
            // another key, the key is sent on to candidate k + 1.
            EXPECT_EQ(slotOf(c.key), c.slots[filled]);
            // Depth 64 at the current age for all three, so no candidate is older or shallower
            // than another when the set is full.
            store(c.slots[filled], other, 64);
        }
        // All three hold another key of this age and depth: the first goes.
        EXPECT_EQ(slotOf(c.key), c.slots[0]);
        // The key's own entry is found wherever it stands.
        store(c.slots[2], c.key, 64);
        // The key sits in its third candidate while the first two hold other keys; the probe still
        // finds it there rather than choosing a slot to replace.
        EXPECT_EQ(slotOf(c.key), c.slots[2]);
        EXPECT_TRUE(hashEntryHolds(at(c.slots[2]), c.key));
    }
}

// The key is stored at its second candidate while the first stays empty; the probe stops at that
// empty slot and never reaches the key.
TEST_F(TranspositionTable, TheFirstEmptyCandidateWinsOverTheKeyFurtherOn) {
    allocateEntries(10);
    store(SHARED_SLOTS[1], SHARED_KEYS[0], 40);
    EXPECT_EQ(slotOf(SHARED_KEYS[0]), SHARED_SLOTS[0]);
    // Slot 7 is empty, so it does not hold the key, and a store there would leave a second copy of
    // the key in slot 0.
    EXPECT_FALSE(hashEntryHolds(at(SHARED_SLOTS[0]), SHARED_KEYS[0]));
}

// Each case fills the three shared candidates, each at its own age and depth, then asks where a
// fourth key would go at the current age.
TEST_F(TranspositionTable, AFullSetIsReplacedByAgeFirstAndDepthSecond) {
    struct Case {
        const char* name;
        int currentAge;
        int ages[3];
        int depths[3];
        int chosen;
    };
    const Case cases[] = {
        {"current age, depths 40 16 16: the first shallowest", 3, {3, 3, 3}, {40, 16, 16}, 1},
        {"an older entry goes before a shallower current one", 3, {3, 2, 3}, {8, 200, 8}, 1},
        {"all older: the first", 3, {2, 2, 2}, {200, 8, 8}, 0},
        {"only the last is older, and the deepest", 3, {3, 3, 7}, {8, 16, 280}, 2},
        {"equal depths: the first", 3, {3, 3, 3}, {24, 24, 24}, 0},
        {"the shallowest last", 3, {3, 3, 3}, {24, 16, 8}, 2},
        {"depth 0 is the shallowest", 3, {3, 3, 3}, {16, 0, 8}, 1},
        {"a negative depth counts as deep (-8 reads 2040)", 3, {3, 3, 3}, {-8, 100, 200}, 1},
        {"a book depth of -100 outlasts searched depths", 0, {0, 0, 0}, {-100, 280, 200}, 2},
        {"a tablebase depth of 800 outlasts searched depths", 0, {0, 0, 0}, {280, 800, 16}, 2},
        {"an age-0 book entry goes first once the age moves on", 3, {3, 0, 3}, {8, -100, 8}, 1},
        {"age 7 wraps to 0, and 0 is then the older one", 0, {0, 7, 0}, {200, 8, 280}, 1},
    };
    allocateEntries(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the previous case's entries do not change which slot the fourth key
        // finds.
        hashClear();
        for (int i = 0; i < 3; i++) {
            // The age is set before each store because the entry records the age current when it
            // is written.
            hashAge = c.ages[i];
            store(SHARED_SLOTS[i], SHARED_KEYS[i], c.depths[i]);
        }
        hashAge = c.currentAge;
        // Depths are compared as raw 11-bit fields, so a negative depth such as -8 reads as 2040
        // and outlasts every searched depth, and book depth -100 reads as 1948.
        EXPECT_EQ(slotOf(SHARED_KEYS[3]), SHARED_SLOTS[c.chosen]);
    }
}

// Exact mate scores are stored as mate distances from the storing node and read back as distances
// from the reading node. Mate in 9 from the root, stored at ply 4: 32758 + 4 = 32762; read at ply
// 6: 32762 - 6 = 32756. Bounds and scores up to 32467 pass unchanged, and 32760 at ply 20 is
// clamped to 32767 on the way in.
TEST_F(TranspositionTable, StoredResultsReadBackWithMateScoresMovedToTheRoot) {
    struct Case {
        const char* name;
        int bound;
        int depth;
        int score;
        Move move;
        int storePly;
        int storedScore;
        int readPly;
        int readScore;
    };
    const Move e2e4 = makeMoveWord(12, 28, 0);
    const Move enPassant = makeMoveWord(36, 43, 129) | EN_PASSANT_FLAG;
    const Case cases[] = {
        {"exact", HASH_EXACT, 40, 35, e2e4, 3, 35, 9, 35},
        {"lower bound", HASH_LOWER_BOUND, 16, 120, enPassant, 3, 120, 1, 120},
        {"upper bound", HASH_UPPER_BOUND, 8, -75, e2e4, 0, -75, 5, -75},
        {"no move after a null-move cutoff", HASH_LOWER_BOUND, 24, 400, NULL_MOVE, 2, 400, 2, 400},
        {"mate found 9 plies from the root", HASH_EXACT, 24, 32767 - 9, e2e4, 4, 32762, 6, 32756},
        {"mated 4 plies from the root", HASH_EXACT, 8, -32767 + 4, e2e4, 4, -32767, 4, -32763},
        {"a mate score is clamped on the way in", HASH_EXACT, 8, 32760, e2e4, 20, 32767, 20, 32747},
        {"a mated score is clamped on the way in", HASH_EXACT, 8, -32760, e2e4, 20, -32767, 3, -32764},
        {"mate at the root", HASH_EXACT, 8, 32766, e2e4, 0, 32766, 0, 32766},
        {"just beyond the mate threshold", HASH_EXACT, 8, 32468, e2e4, 10, 32478, 10, 32468},
        {"just beyond the negative threshold", HASH_EXACT, 8, -32468, e2e4, 10, -32478, 2, -32476},
        {"the threshold itself is no mate", HASH_EXACT, 8, 32467, e2e4, 10, 32467, 30, 32467},
        {"a lower-bound mate stays as it is", HASH_LOWER_BOUND, 8, 32700, e2e4, 7, 32700, 13, 32700},
        {"an upper-bound mate stays as it is", HASH_UPPER_BOUND, 8, -32700, e2e4, 7, -32700, 13, -32700},
        {"quiescence depth", HASH_EXACT, -8, -5, e2e4, 12, -5, 12, -5},
        {"deepest searched depth", HASH_UPPER_BOUND, 280, 0, e2e4, 1, 0, 1, 0},
        {"depth field extremes, low", HASH_EXACT, -1024, 1, e2e4, 1, 1, 1, 1},
        {"depth field extremes, high", HASH_EXACT, 1023, -1, e2e4, 1, -1, 1, -1},
        {"move bits beyond 28 are dropped", HASH_EXACT, 8, 10, 0xFFFFFFFF, 0, 10, 0, 10},
    };
    allocateEntries(10);
    const uint64_t key = 0x8000000000000001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hashAge = 5;
        const uint32_t slot = slotOf(key);
        // Each case overwrites the same slot, and hashAge 5 is set first so every stored entry
        // must report age 5.
        store(slot, key, c.depth, c.bound, c.score, c.move, c.storePly);
        const HashEntry e = at(slot);
        EXPECT_EQ(hashEntryKey(e), key);
        EXPECT_EQ(hashEntryAge(e), 5);
        EXPECT_EQ(hashEntryScore(e), c.storedScore);
        // The top three bits of the score, depth and bound word stay clear for every case,
        // including the depth extremes -1024 and 1023.
        EXPECT_EQ(e.scoreDepthBound >> 29, 0u);
        // Storing the key makes its own slot the answer to the next probe.
        EXPECT_EQ(slotOf(key), slot);
        const HashInfo info = hashRead(e, c.readPly);
        EXPECT_EQ(info.bound, c.bound);
        EXPECT_EQ(info.depth, c.depth);
        EXPECT_EQ(info.score, c.readScore);
        // Only the low 29 bits of the move are kept, so 0xFFFFFFFF reads back as 0x1FFFFFFF.
        EXPECT_EQ(info.move, c.move & 0x1FFFFFFF);
    }
}

// A store replaces the slot's contents outright: a tablebase entry of depth 800 and an exact
// depth-200 result both give way to shallower stores of the same key.
TEST_F(TranspositionTable, StoreOverwritesWhateverTheSlotHeld) {
    allocateEntries(10);
    const uint64_t key = SHARED_KEYS[0];
    const uint32_t slot = slotOf(key);
    hashStoreTablebase(hashTable.entries[slot], withKey(key), 500);
    store(slot, key, 8, HASH_UPPER_BOUND, -3, 77);
    HashInfo info = hashRead(at(slot), 0);
    EXPECT_EQ(info.depth, 8);
    EXPECT_EQ(info.bound, HASH_UPPER_BOUND);
    EXPECT_EQ(info.score, -3);
    EXPECT_EQ(info.move, 77u);
    store(slot, key, 200, HASH_EXACT, 10, 78);
    store(slot, key, 8, HASH_LOWER_BOUND, 11, 79);
    info = hashRead(at(slot), 0);
    EXPECT_EQ(info.depth, 8);
    EXPECT_EQ(info.move, 79u);
}

// Tablebase entries are stored through their own call with no ply and read back with depth 800, an
// exact bound and HASH_TABLEBASE_MOVE. Their mate scores are moved by the reading ply: 32760 read
// at ply 5 gives 32755, -32750 read at ply 7 gives -32743.
TEST_F(TranspositionTable, TablebaseResultsCarryTheMarkerAndReadRelativeToTheRoot) {
    struct Case {
        int score;
        uint32_t word3;
        int readPly;
        int readScore;
    };
    const Case cases[] = {
        {0, 0x03200000, 5, 0},
        {-40, 0x0320FFD8, 5, -40},
        {32760, 0x03207FF8, 5, 32755},
        {-32750, 0x03208012, 7, -32743},
    };
    allocateEntries(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        hashAge = 6;
        const uint64_t key = 0x00000000DEADBEEF;
        hashStoreTablebase(hashTable.entries[slotOf(key)], withKey(key), c.score);
        const HashEntry e = at(slotOf(key));
        EXPECT_TRUE(hashEntryHolds(e, key));
        // All 29 low bits of the move and age word are set, whatever hashAge is.
        EXPECT_EQ(e.moveAge, 0x1FFFFFFFu);
        EXPECT_EQ(e.scoreDepthBound, c.word3);
        const HashInfo info = hashRead(e, c.readPly);
        EXPECT_EQ(info.move, HASH_TABLEBASE_MOVE);
        EXPECT_EQ(info.depth, 800);
        EXPECT_EQ(info.bound, HASH_EXACT);
        EXPECT_EQ(info.score, c.readScore);
    }
}

// Builds a slot by hand with keyXorData = key ^ data, the same XOR an ordinary store writes, and
// checks that it reads as a book entry.
TEST_F(TranspositionTable, ABookEntryWrittenWordByWordReadsAsDepthMinus100) {
    allocateEntries(10);
    const uint64_t key = 0x1234567800000042;
    const Move move = makeMoveWord(6, 21, 0);
    const uint64_t data = (uint64_t)0x079C0014 << 32 | move;
    hashTable.entries[slotOf(key)] = HashSlot{key ^ data, data};
    const HashEntry e = at(slotOf(key));
    const HashInfo info = hashRead(e, 0);
    EXPECT_EQ(info.depth, HASH_BOOK_DEPTH);
    EXPECT_EQ(info.score, HASH_BOOK_SCORE);
    EXPECT_EQ(info.bound, HASH_EXACT);
    EXPECT_EQ(info.move, move);
    // 1948 is 2048 - 100, book depth -100 in the 11-bit depth field.
    EXPECT_EQ(hashEntryRawDepth(e), 1948u);
    // The same words as an ordinary store of those values at age 0.
    HashSlot storedSlot{};
    // hashAge is still 0 here, so the ordinary store writes the age that the hand-made words
    // carry.
    hashStore(storedSlot, withKey(key), HASH_BOOK_DEPTH, HASH_EXACT, HASH_BOOK_SCORE, move, 0);
    const HashEntry stored = hashLoad(storedSlot);
    EXPECT_EQ(stored.moveAge, e.moveAge);
    EXPECT_EQ(stored.scoreDepthBound, e.scoreDepthBound);
}

// Three keys sharing candidates 7, 0 and 8 each take the first empty one in turn, so they end up
// in different slots rather than overwriting one another.
TEST_F(TranspositionTable, KeysSharingTheirCandidatesKeepApartUntilTheSetIsFull) {
    allocateEntries(10);
    hashAge = 2;
    const int depths[] = {40, 16, 24};
    for (int i = 0; i < 3; i++) {
        const uint32_t slot = slotOf(SHARED_KEYS[i]);
        EXPECT_EQ(slot, SHARED_SLOTS[i]);
        EXPECT_FALSE(hashEntryHolds(at(slot), SHARED_KEYS[i]));
        store(slot, SHARED_KEYS[i], depths[i], HASH_EXACT, 100 + i, 200 + i);
    }
    for (int i = 0; i < 3; i++) {
        const uint32_t slot = slotOf(SHARED_KEYS[i]);
        ASSERT_EQ(slot, SHARED_SLOTS[i]);
        ASSERT_TRUE(hashEntryHolds(at(slot), SHARED_KEYS[i]));
        const HashInfo info = hashRead(at(slot), 0);
        EXPECT_EQ(info.score, 100 + i);
        EXPECT_EQ(info.move, (Move)(200 + i));
        EXPECT_EQ(info.depth, depths[i]);
    }
    // A fourth key takes the shallowest, and the key that stood there is gone.
    const uint32_t slot = slotOf(SHARED_KEYS[3]);
    // At equal age 2 the depths are 40, 16 and 24, so the depth-16 entry in slot 0 is the one
    // replaced.
    EXPECT_EQ(slot, SHARED_SLOTS[1]);
    store(slot, SHARED_KEYS[3], 32);
    EXPECT_FALSE(hashEntryHolds(at(slotOf(SHARED_KEYS[1])), SHARED_KEYS[1]));
    EXPECT_TRUE(hashEntryHolds(at(slotOf(SHARED_KEYS[0])), SHARED_KEYS[0]));
    EXPECT_TRUE(hashEntryHolds(at(slotOf(SHARED_KEYS[2])), SHARED_KEYS[2]));
}

// About a million entries, a prime count, with 500 keys from a 64-bit linear congruential
// sequence, depths 0 to 232 and nonzero moves and scores.
TEST_F(TranspositionTable, ClearingEmptiesEveryStoredEntry) {
    allocateEntries(1000003);
    uint64_t key = 0x9E3779B97F4A7C15;
    std::vector<uint32_t> slots;
    for (int i = 0; i < 500; i++, key = key * 6364136223846793005u + 1442695040888963407u) {
        slots.push_back(slotOf(key));
        store(slots.back(), key, 8 * (i % 30), HASH_LOWER_BOUND, i, (Move)i);
    }
    hashClear();
    for (uint32_t slot : slots) {
        EXPECT_TRUE(hashEntryEmpty(at(slot)));
        // Both data words must be zero, not only the entry's empty mark.
        EXPECT_EQ(at(slot).moveAge | at(slot).scoreDepthBound, 0u);
    }
    // In the cleared table the first candidate is empty again: (3 + 4) % 1000003 = 7.
    EXPECT_EQ(slotOf(SHARED_KEYS[0]), (0x3u + 0x4u) % 1000003u);
}

// A table this large is cleared by taking fresh memory: what was stored is
// gone, the size stays, and when the memory does not come back the table
// is made anew with the messages of the start.
TEST_F(TranspositionTable, ALargeTableIsClearedWithFreshMemory) {
    // 64 MB is large enough to take the fresh-memory path in hashClear; the ten-entry and
    // million-entry tables above are cleared in place.
    allocate(64);
    uint64_t key = 0x9E3779B97F4A7C15;
    std::vector<uint32_t> slots;
    for (int i = 0; i < 200; i++, key = key * 6364136223846793005u + 1442695040888963407u) {
        slots.push_back(slotOf(key));
        store(slots.back(), key, 16, HASH_EXACT, i, (Move)i);
    }
    RecordingReporter reported;
    hashClear();
    // A fresh allocation that succeeds reports nothing, unlike hashAllocate.
    EXPECT_EQ(reported.messages, "");
    EXPECT_TRUE(hashTable.allocated);
    EXPECT_EQ(hashTable.count, 64u * 65536u);
    for (uint32_t slot : slots) EXPECT_TRUE(hashEntryEmpty(at(slot)));

    store(slots[0], 5, 16);
    hashMemoryAllocator = limitedMemory;
    // Only 16 MB worth of bytes can be had now, so the refill after clearing fails at 64 MB and
    // falls back with the same messages as an allocation.
    largestAllowedBytes = 16u * 65536u * 16u;
    reported.messages.clear();
    hashClear();
    EXPECT_EQ(reported.messages, "Not enough memory for a hashtable of 64 MB.\nHashtable of 16 MB used\n");
    EXPECT_EQ(hashTable.count, 16u * 65536u);
    // The slot index is reduced by the new count because the table shrank to 16 MB.
    EXPECT_TRUE(hashEntryEmpty(at(slots[0] % hashTable.count)));
}

// All three ways of ending up with one entry must leave a usable, empty slot 0: a real one-entry
// allocation, the no-memory fallback, and freeing after a search on that fallback.
TEST_F(TranspositionTable, AOneEntryTableServesEveryKeyFromItsOnlySlot) {
    enum Setup { ONE_ENTRY_ALLOCATED, NO_MEMORY, FREED };
    for (Setup setup : {ONE_ENTRY_ALLOCATED, NO_MEMORY, FREED}) {
        SCOPED_TRACE(setup);
        if (setup == ONE_ENTRY_ALLOCATED) {
            // The message reports whole megabytes, so one entry prints as 0 MB.
            EXPECT_EQ(allocateEntries(1), "Hashtable of 0 MB used\n");
            EXPECT_TRUE(hashTable.allocated);
        } else if (setup == NO_MEMORY) {
            hashMemoryAllocator = limitedMemory;
            largestAllowedBytes = 0;
            allocate(1);
            // The allocator is restored at once so the later free and clear in this pass use the
            // normal path.
            hashMemoryAllocator = savedAllocator;
            EXPECT_FALSE(hashTable.allocated);
        } else {
            // Freed after a search that ran on the single static entry.
            hashMemoryAllocator = limitedMemory;
            largestAllowedBytes = 0;
            allocate(1);
            hashMemoryAllocator = savedAllocator;
            // A key is stored on the fallback entry before freeing, so the check below shows that
            // freeing leaves slot 0 empty.
            store(0, SHARED_KEYS[1], 8);
            hashFree();
            EXPECT_FALSE(hashTable.allocated);
        }
        ASSERT_EQ(hashTable.count, 1u);
        ASSERT_NE(hashTable.entries, nullptr);
        EXPECT_TRUE(hashEntryEmpty(at(0)));
        for (uint64_t key : {SHARED_KEYS[0], uint64_t{0xFFFFFFFFFFFFFFFF}, uint64_t{0x0000000100000000}, uint64_t{1}})
            EXPECT_EQ(slotOf(key), 0u);
        store(0, SHARED_KEYS[0], 8, HASH_EXACT, 33, 44);
        EXPECT_TRUE(hashEntryHolds(at(slotOf(SHARED_KEYS[0])), SHARED_KEYS[0]));
        EXPECT_EQ(hashRead(at(0), 0).score, 33);
        // Another key finds the same slot held by someone else and takes it.
        EXPECT_EQ(slotOf(0xFFFFFFFFFFFFFFFF), 0u);
        // With a single candidate the new key replaces the old one whatever the depths.
        store(0, 0xFFFFFFFFFFFFFFFF, 200, HASH_UPPER_BOUND, -1, 45);
        EXPECT_FALSE(hashEntryHolds(at(0), SHARED_KEYS[0]));
        hashClear();
        EXPECT_TRUE(hashEntryEmpty(at(0)));
        // Freed at the end of each pass so the next setup starts from no table.
        hashFree();
    }
}

// Includes sizes that are not powers of two and sizes just around 65536, with ages 0 to 5, depths
// -20 to 279 and all three bounds, so every replacement path runs.
TEST_F(TranspositionTable, EverySlotLiesInsideTablesOfAnySize) {
    for (uint32_t entries : {1u, 2u, 3u, 5u, 10u, 65535u, 65537u, 3u * 65536u + 7u}) {
        SCOPED_TRACE(entries);
        allocateEntries(entries);
        ASSERT_EQ(hashTable.count, entries);
        uint64_t key = entries;
        for (int i = 0; i < 3000; i++) {
            key = key * 6364136223846793005u + 1442695040888963407u;
            hashAge = i / 500;
            const uint32_t slot = slotOf(key);
            // A slot index past the count would write outside the table.
            ASSERT_LT(slot, entries);
            store(slot, key, i % 300 - 20, i % 3, i, (Move)i);
            // A key just stored must find its own slot again.
            ASSERT_EQ(slotOf(key), slot);
        }
    }
}

// The remainder by multiplication is the remainder of the division for the
// extreme counts and sums: the smallest and largest of each, powers of two
// and their neighbours, and a prime.
TEST(HashRemainder, EqualsTheRemainderOfTheDivision) {
    // Includes 0x80000000 and 0xFFFFFFFF, where a remainder built from multiplication has the
    // least room to spare.
    const uint32_t counts[] = {1u, 2u, 3u, 7u, 65535u, 65536u, 65537u, 1000003u, 16u * 65536u,
                               0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const uint32_t sums[] = {0u, 1u, 2u, 65535u, 65536u, 1000002u, 1000003u, 0x7FFFFFFFu,
                             0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x9E3779B9u};
    for (uint32_t count : counts) {
        // A table made without memory, used only for hashRemainder, which needs just the count.
        const HashTable table = makeHashTable(nullptr, count, false);
        for (uint32_t x : sums) EXPECT_EQ(hashRemainder(table, x), x % count) << x << " % " << count;
        uint32_t x = count;
        for (int i = 0; i < 1000; i++) {
            // 1000 more sums from a 32-bit linear congruential sequence seeded with the count.
            x = x * 1664525u + 1013904223u;
            ASSERT_EQ(hashRemainder(table, x), x % count) << x << " % " << count;
        }
    }
}
// A slot whose two words come from two different stores (a reader that met
// another thread's store half done) holds neither position.
TEST_F(TranspositionTable, ASlotMixedFromTwoStoresHoldsNeitherPosition) {
    // Two stores into slot 0 give two consistent pairs of words, a and b, for different keys.
    allocateEntries(10);
    const uint64_t first = SHARED_KEYS[0], second = 0x0123456789ABCDEF;
    store(0, first, 40, HASH_EXACT, 120, 77);
    const HashSlot a = hashTable.entries[0];
    store(0, second, 8, HASH_LOWER_BOUND, -5, 78);
    const HashSlot b = hashTable.entries[0];
    // Each slot pairs one store's key-XOR-data word with the other's data word, as a reader would
    // see when it loads between a writer's two word writes; the XOR then matches neither key.
    for (const HashSlot& mixed : {HashSlot{a.keyXorData, b.data}, HashSlot{b.keyXorData, a.data}}) {
        const HashEntry e = hashLoad(mixed);
        EXPECT_FALSE(hashEntryHolds(e, first));
        EXPECT_FALSE(hashEntryHolds(e, second));
    }
}

// Threads store into and read the same few slots at once; an entry that
// holds a key always carries that key's own data. The data of a key is a
// function of the key, so a mix-up shows.
TEST_F(TranspositionTable, ThreadsSharingSlotsNeverReadAnotherPositionsEntry) {
    // 64 keys over 16 slots keep the three threads colliding in the same slots.
    allocateEntries(16);
    constexpr int KEYS = 64;
    constexpr int ROUNDS = 20000;
    // Key i is the constant times i + 1, so no key is 0, which would read as empty.
    auto keyOf = [](int i) { return 0x9E3779B97F4A7C15ull * (uint64_t)(i + 1); };
    // Score from the key's top 14 bits, -4096 to 12287, well below any mate score, so reading at
    // ply 0 returns it unchanged.
    auto scoreOf = [](uint64_t key) { return (int)(key >> 50) - 4096; };
    auto moveOf = [](uint64_t key) { return (Move)(key & 0xFFFFFF); };
    // Each thread walks the keys with step 7 from its own seed, reads the slot and then stores
    // into it. Any hit whose score, move or depth is not the one derived from the key counts as
    // wrong.
    auto work = [&](int seed, int& wrong) {
        Position p{};
        for (int r = 0; r < ROUNDS; r++) {
            const int i = (r * 7 + seed) % KEYS;
            p.hashKey = keyOf(i);
            HashSlot& slot = hashTable.entries[hashSlot(p)];
            const HashEntry e = hashLoad(slot);
            if (hashEntryHolds(e, p.hashKey)) {
                const HashInfo info = hashRead(e, 0);
                if (info.score != scoreOf(p.hashKey) || info.move != moveOf(p.hashKey) || info.depth != i) wrong++;
            }
            hashStore(slot, p, i, HASH_LOWER_BOUND, scoreOf(p.hashKey), moveOf(p.hashKey), 0);
        }
    };
    // One counter per thread so no two threads write the same int; they are summed only after both
    // joins.
    int wrong[3] = {0, 0, 0};
    // Two spawned threads, with the calling thread as a third, seed 0.
    std::thread t1(work, 1, std::ref(wrong[1])), t2(work, 2, std::ref(wrong[2]));
    work(0, wrong[0]);
    t1.join();
    t2.join();
    EXPECT_EQ(wrong[0] + wrong[1] + wrong[2], 0);
}

}  // namespace
