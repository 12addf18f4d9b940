#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "search/transposition.h"

namespace {

size_t largestAllowedBytes = 0;
void* limitedMemory(size_t count, size_t size) {
    return count * size <= largestAllowedBytes ? std::calloc(count, size) : nullptr;
}

class TranspositionTable : public testing::Test {
protected:
    void TearDown() override {
        hashFree();
        hashMemoryAllocator = savedAllocator;
        hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
    }
    std::string allocate(uint32_t megabytes) {
        hashSizeEntries = megabytes * HASH_ENTRIES_PER_MB;
        testing::internal::CaptureStdout();
        hashAllocate();
        return testing::internal::GetCapturedStdout();
    }
    void* (*savedAllocator)(size_t, size_t) = hashMemoryAllocator;
};

TEST_F(TranspositionTable, AllocatesEmptyEntriesAndClears) {
    EXPECT_EQ(allocate(2), "Hashtable of 2 MB used\n");
    ASSERT_TRUE(hashTable.allocated);
    ASSERT_EQ(hashTable.count, 2u * 65536u);
    for (uint32_t i = 0; i < hashTable.count; i += 4099) EXPECT_EQ(hashTable.entries[i].keyLow | hashTable.entries[i].keyHigh, 0u);
    hashTable.entries[77] = HashEntry{1, 2, 3, 4};
    hashTable.entries[hashTable.count - 1] = HashEntry{5, 6, 7, 8};
    hashClear();
    EXPECT_EQ(hashTable.entries[77].keyLow, 0u);
    EXPECT_EQ(hashTable.entries[hashTable.count - 1].scoreDepthBound, 0u);
    EXPECT_EQ(allocate(1), "Hashtable of 1 MB used\n");
    EXPECT_EQ(hashTable.count, 65536u);
    hashFree();
    EXPECT_FALSE(hashTable.allocated);
    hashFree();
    hashClear();
}

TEST_F(TranspositionTable, AFailedAllocationFallsBackToASmallerTable) {
    hashMemoryAllocator = limitedMemory;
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
    hashTable.entries[0].keyLow = 9;
    hashClear();
    EXPECT_EQ(hashTable.entries[0].keyLow, 0u);
}

}  // namespace
