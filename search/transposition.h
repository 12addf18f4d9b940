// The transposition table: one array of 16-byte entries indexed by the
// position's hash key. Allocation, release and clearing live here; the
// probe and the store are added with the search.
#pragma once
#include <cstddef>
#include <cstdint>

// Word 0 and 1: the 64-bit key (low half first). Word 2: move in bits 0-28,
// age in 29-31. Word 3: score in bits 0-15, depth (signed 11 bits) in 16-26,
// bound in 27-28. An entry with both key words zero is empty.
struct HashEntry {
    uint32_t keyLow;
    uint32_t keyHigh;
    uint32_t moveAge;
    uint32_t scoreDepthBound;
};
static_assert(sizeof(HashEntry) == 16, "a table entry is 16 bytes");

constexpr uint32_t HASH_ENTRIES_PER_MB = 65536;
constexpr int DEFAULT_HASH_MB = 8;

struct HashTable {
    HashEntry* entries;
    uint32_t count;
    bool allocated;   // entries came from the heap and must be released
};

extern HashTable hashTable;
// The entry count the next hashAllocate asks for (configuration file, UCI
// option, window dialog).
extern uint32_t hashSizeEntries;

// Where the table memory comes from: zeroed memory for count entries of the
// given size, or nullptr. Tests replace it to exercise a failing allocation.
extern void* (*hashMemoryAllocator)(size_t count, size_t size);

// Allocates hashSizeEntries entries (releasing any earlier table), all empty,
// and prints "Hashtable of %d MB used". When the memory is not there it says
// so and halves the size down to 1 MB; when even that fails the search gets
// a single static entry, so hashTable.count is never 0 afterwards.
void hashAllocate();
void hashFree();
void hashClear();
