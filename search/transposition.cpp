#include "search/transposition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "engine/makemove.h"
#include "engine/report.h"
#include "platform/platform.h"

namespace {

void* zeroedMemory(size_t count, size_t size) {
    return std::calloc(count, size);
}

// Stands in when no table memory can be had at all.
HashEntry fallbackEntry;

// From this size on a table is cleared by taking fresh zeroed memory for
// it: the system hands that out without touching it, where writing zeros
// into a table of gigabytes takes seconds.
constexpr uint64_t HASH_FRESH_MEMORY_BYTES = 64ull << 20;

// The share of the machine's memory a table may take: a GUI may run two
// engines, and the machine has other work too.
constexpr uint64_t HASH_MEMORY_SHARE_DIVISOR = 2;

// The entry count cut to whole megabytes within the machine's share; the
// count unchanged when the system does not tell its memory.
uint32_t entriesWithinMemory(uint32_t wanted) {
    const uint64_t bytesPerMb = (uint64_t)HASH_ENTRIES_PER_MB * sizeof(HashEntry);
    const uint64_t shareMb = physicalMemoryBytes() / HASH_MEMORY_SHARE_DIVISOR / bytesPerMb;
    const uint64_t wantedMb = wanted / HASH_ENTRIES_PER_MB;
    if (shareMb == 0 || wantedMb <= shareMb) return wanted;
    reportMessage("Hashtable of %d MB is more than half of this machine's memory.\n", (int)wantedMb);
    return (uint32_t)shareMb * HASH_ENTRIES_PER_MB;
}

}  // namespace

HashTable hashTable = {&fallbackEntry, 1, false};
uint32_t hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
int hashAge = 0;
void* (*hashMemoryAllocator)(size_t count, size_t size) = zeroedMemory;

void hashAllocate() {
    hashFree();
    uint32_t wanted = entriesWithinMemory(hashSizeEntries);
    if (wanted == 0) wanted = 1;
    uint32_t entries = wanted;
    HashEntry* memory = static_cast<HashEntry*>(hashMemoryAllocator(entries, sizeof(HashEntry)));
    if (!memory) {
        reportMessage("Not enough memory for a hashtable of %d MB.\n", (int)(wanted / HASH_ENTRIES_PER_MB));
        // Whole megabytes, halved until the memory is there.
        entries = wanted / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        while (entries >= HASH_ENTRIES_PER_MB && !memory) {
            memory = static_cast<HashEntry*>(hashMemoryAllocator(entries, sizeof(HashEntry)));
            if (!memory) entries = entries / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        }
    }
    if (!memory) {
        reportMessage("No memory for a hashtable; searching with a single entry.\n");
        fallbackEntry = HashEntry{};
        hashTable = {&fallbackEntry, 1, false};
        return;
    }
    hashTable = {memory, entries, true};
    reportMessage("Hashtable of %d MB used\n", (int)(entries / HASH_ENTRIES_PER_MB));
}

void hashFree() {
    if (hashTable.allocated) std::free(hashTable.entries);
    // A search that runs without a table still has one slot to use.
    fallbackEntry = HashEntry{};
    hashTable = {&fallbackEntry, 1, false};
}

void hashClear() {
    const size_t bytes = (size_t)hashTable.count * sizeof(HashEntry);
    if (!hashTable.allocated || bytes < HASH_FRESH_MEMORY_BYTES) {
        memset(hashTable.entries, 0, bytes);
        return;
    }
    std::free(hashTable.entries);
    HashEntry* memory = static_cast<HashEntry*>(hashMemoryAllocator(hashTable.count, sizeof(HashEntry)));
    if (memory) {
        hashTable.entries = memory;
        return;
    }
    // The memory just given back is not there again: a new table, smaller
    // if need be, with the messages of the start.
    hashTable = {&fallbackEntry, 1, false};
    hashAllocate();
}

uint32_t hashSlot(const Position& p) {
    const uint64_t key = p.hashKey;
    const uint32_t lo = (uint32_t)key;
    const uint32_t hi = (uint32_t)(key >> 32);
    // Every index is taken modulo the count, so any count from 1 up stays
    // inside the table; the sums wrap at 32 bits on purpose.
    const uint32_t n = hashTable.count;
    const HashEntry* table = hashTable.entries;
    uint32_t slots[3];
    slots[0] = (hi + lo) % n;
    slots[1] = (hi + slots[0]) % n;
    slots[2] = ((uint32_t)(key >> 20) + slots[1]) % n;
    for (uint32_t slot : slots) {
        const HashEntry& e = table[slot];
        if (hashEntryEmpty(e) || hashEntryHolds(e, key)) return slot;
    }
    // Entries left by an earlier search go first.
    const int age = hashAge & 7;
    for (uint32_t slot : slots)
        if (hashEntryAge(table[slot]) != age) return slot;
    // Then the shallowest, the depth read unsigned so that book (-100 as
    // 1948) and tablebase (800) entries outlast every searched depth.
    uint32_t best = slots[0];
    for (int i = 1; i < 3; i++)
        if (hashEntryRawDepth(table[slots[i]]) < hashEntryRawDepth(table[best])) best = slots[i];
    return best;
}

HashInfo hashRead(const HashEntry& entry, int ply) {
    HashInfo info;
    info.bound = hashEntryBound(entry);
    info.depth = hashEntryDepth(entry);
    info.score = hashEntryScore(entry);
    info.move = hashEntryMove(entry);
    // A mate stored as distance from the node becomes distance from the root.
    if (info.bound == HASH_EXACT) {
        if (info.score > MATE_THRESHOLD) info.score = (int)((int64_t)info.score - ply);
        else if (info.score < -MATE_THRESHOLD) info.score = (int)((int64_t)info.score + ply);
    }
    return info;
}

void hashStore(HashEntry& entry, const Position& p, int depth, int bound, int score, Move move, int ply) {
    if (bound == HASH_EXACT) {
        // Mate distances are kept from this node, so the entry stays right
        // when the position comes back at another ply.
        if (score > MATE_THRESHOLD) {
            int64_t s = (int64_t)score + ply;
            score = s > MATE_VALUE ? MATE_VALUE : (int)s;
        } else if (score < -MATE_THRESHOLD) {
            int64_t s = (int64_t)score - ply;
            score = s < -MATE_VALUE ? -MATE_VALUE : (int)s;
        }
    }
    entry.keyLow = (uint32_t)p.hashKey;
    entry.keyHigh = (uint32_t)(p.hashKey >> 32);
    entry.moveAge = (move & HASH_MOVE_MASK) | (uint32_t)hashAge << 29;
    // The bound is masked to its two bits so that bits 29-31 stay clear.
    entry.scoreDepthBound = (((uint32_t)depth & 0x7FF) | ((uint32_t)bound & 3) << 11) << 16 |
                            ((uint32_t)score & 0xFFFF);
}

void hashStoreTablebase(HashEntry& entry, const Position& p, int score) {
    entry.keyLow = (uint32_t)p.hashKey;
    entry.keyHigh = (uint32_t)(p.hashKey >> 32);
    entry.moveAge = HASH_TABLEBASE_MOVE;
    entry.scoreDepthBound = (uint32_t)HASH_TABLEBASE_DEPTH << 16 | ((uint32_t)score & 0xFFFF);
}

void hashStoreBookMove(const Position& p, Move move) {
    HashEntry& e = hashTable.entries[hashSlot(p)];
    e.keyLow = (uint32_t)p.hashKey;
    e.keyHigh = (uint32_t)(p.hashKey >> 32);
    e.moveAge = move & HASH_MOVE_MASK;
    e.scoreDepthBound = BOOK_ENTRY_WORD3;
}

void loadInternalBook() { playInternalBook(hashStoreBookMove); }
