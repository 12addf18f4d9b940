#include "search/transposition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* zeroedMemory(size_t count, size_t size) {
    return std::calloc(count, size);
}

// Stands in when no table memory can be had at all.
HashEntry fallbackEntry;

}  // namespace

HashTable hashTable = {nullptr, 0, false};
uint32_t hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
void* (*hashMemoryAllocator)(size_t count, size_t size) = zeroedMemory;

void hashAllocate() {
    hashFree();
    uint32_t wanted = hashSizeEntries;
    if (wanted == 0) wanted = 1;
    uint32_t entries = wanted;
    HashEntry* memory = static_cast<HashEntry*>(hashMemoryAllocator(entries, sizeof(HashEntry)));
    if (!memory) {
        printf("Not enough memory for a hashtable of %d MB.\n", (int)(wanted / HASH_ENTRIES_PER_MB));
        // Whole megabytes, halved until the memory is there.
        entries = wanted / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        while (entries >= HASH_ENTRIES_PER_MB && !memory) {
            memory = static_cast<HashEntry*>(hashMemoryAllocator(entries, sizeof(HashEntry)));
            if (!memory) entries = entries / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        }
    }
    if (!memory) {
        printf("No memory for a hashtable; searching with a single entry.\n");
        fflush(stdout);
        fallbackEntry = HashEntry{};
        hashTable = {&fallbackEntry, 1, false};
        return;
    }
    hashTable = {memory, entries, true};
    printf("Hashtable of %d MB used\n", (int)(entries / HASH_ENTRIES_PER_MB));
    fflush(stdout);
}

void hashFree() {
    if (hashTable.allocated) std::free(hashTable.entries);
    hashTable = {nullptr, 0, false};
}

void hashClear() {
    if (hashTable.entries) memset(hashTable.entries, 0, (size_t)hashTable.count * sizeof(HashEntry));
}
