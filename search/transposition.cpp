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
    if (size && count > SIZE_MAX / size) return nullptr;
    return tableMemory(count * size);
}

void releaseTable(const HashTable& table) {
    if (table.allocated) releaseTableMemory(table.entries, (size_t)table.count * sizeof(HashSlot));
}

// Stands in when no table memory can be had at all.
HashSlot fallbackEntry;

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

// Both words whole; a reader that meets one word of this store and one of
// another finds a key that is no position's.
void writeSlot(HashSlot& slot, uint64_t key, uint32_t moveAge, uint32_t scoreDepthBound) {
    const uint64_t data = (uint64_t)scoreDepthBound << 32 | moveAge;
    std::atomic_ref<uint64_t>(slot.data).store(data, std::memory_order_relaxed);
    std::atomic_ref<uint64_t>(slot.keyXorData).store(key ^ data, std::memory_order_relaxed);
}

}  // namespace

HashTable hashTable = makeHashTable(&fallbackEntry, 1, false);
uint32_t hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
int hashAge = 0;
void* (*hashMemoryAllocator)(size_t count, size_t size) = zeroedMemory;

void hashAllocate() {
    hashFree();
    uint32_t wanted = entriesWithinMemory(hashSizeEntries);
    if (wanted == 0) wanted = 1;
    uint32_t entries = wanted;
    HashSlot* memory = static_cast<HashSlot*>(hashMemoryAllocator(entries, sizeof(HashSlot)));
    if (!memory) {
        reportMessage("Not enough memory for a hashtable of %d MB.\n", (int)(wanted / HASH_ENTRIES_PER_MB));
        // Whole megabytes, halved until the memory is there.
        entries = wanted / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        while (entries >= HASH_ENTRIES_PER_MB && !memory) {
            memory = static_cast<HashSlot*>(hashMemoryAllocator(entries, sizeof(HashSlot)));
            if (!memory) entries = entries / HASH_ENTRIES_PER_MB / 2 * HASH_ENTRIES_PER_MB;
        }
    }
    if (!memory) {
        reportMessage("No memory for a hashtable; searching with a single entry.\n");
        fallbackEntry = HashSlot{};
        hashTable = makeHashTable(&fallbackEntry, 1, false);
        return;
    }
    hashTable = makeHashTable(memory, entries, true);
    reportMessage("Hashtable of %d MB used\n", (int)(entries / HASH_ENTRIES_PER_MB));
}

void hashFree() {
    releaseTable(hashTable);
    // A search that runs without a table still has one slot to use.
    fallbackEntry = HashSlot{};
    hashTable = makeHashTable(&fallbackEntry, 1, false);
}

void hashClear() {
    const size_t bytes = (size_t)hashTable.count * sizeof(HashSlot);
    if (!hashTable.allocated || bytes < HASH_FRESH_MEMORY_BYTES) {
        memset(hashTable.entries, 0, bytes);
        return;
    }
    releaseTable(hashTable);
    HashSlot* memory = static_cast<HashSlot*>(hashMemoryAllocator(hashTable.count, sizeof(HashSlot)));
    if (memory) {
        hashTable.entries = memory;
        return;
    }
    // The memory just given back is not there again: a new table, smaller
    // if need be, with the messages of the start.
    hashTable = makeHashTable(&fallbackEntry, 1, false);
    hashAllocate();
}

uint32_t hashSlot(const Position& p) {
    const uint64_t key = p.hashKey;
    const uint32_t lo = (uint32_t)key;
    const uint32_t hi = (uint32_t)(key >> 32);
    // Every index is taken modulo the count, so any count from 1 up stays
    // inside the table; the sums wrap at 32 bits on purpose. A candidate is
    // computed only when the one before it neither holds the key nor is
    // empty, which most probes never need.
    const HashTable& table = hashTable;
    uint32_t slots[3];
    HashEntry seen[3];
    slots[0] = hashRemainder(table, hi + lo);
    seen[0] = hashLoad(table.entries[slots[0]]);
    if (hashEntryEmpty(seen[0]) || hashEntryHolds(seen[0], key)) return slots[0];
    slots[1] = hashRemainder(table, hi + slots[0]);
    seen[1] = hashLoad(table.entries[slots[1]]);
    if (hashEntryEmpty(seen[1]) || hashEntryHolds(seen[1], key)) return slots[1];
    slots[2] = hashRemainder(table, (uint32_t)(key >> 20) + slots[1]);
    seen[2] = hashLoad(table.entries[slots[2]]);
    if (hashEntryEmpty(seen[2]) || hashEntryHolds(seen[2], key)) return slots[2];
    // Entries left by an earlier search go first.
    const int age = hashAge & 7;
    for (int i = 0; i < 3; i++)
        if (hashEntryAge(seen[i]) != age) return slots[i];
    // Then the shallowest, the depth read unsigned so that book (-100 as
    // 1948) and tablebase (800) entries outlast every searched depth.
    int best = 0;
    for (int i = 1; i < 3; i++)
        if (hashEntryRawDepth(seen[i]) < hashEntryRawDepth(seen[best])) best = i;
    return slots[best];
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

void hashStore(HashSlot& slot, const Position& p, int depth, int bound, int score, Move move, int ply) {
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
    // The bound is masked to its two bits so that bits 29-31 stay clear.
    const uint32_t scoreDepthBound = (((uint32_t)depth & 0x7FF) | ((uint32_t)bound & 3) << 11) << 16 |
                                     ((uint32_t)score & 0xFFFF);
    writeSlot(slot, p.hashKey, (move & HASH_MOVE_MASK) | (uint32_t)hashAge << 29, scoreDepthBound);
}

void hashStoreTablebase(HashSlot& slot, const Position& p, int score) {
    writeSlot(slot, p.hashKey, HASH_TABLEBASE_MOVE, (uint32_t)HASH_TABLEBASE_DEPTH << 16 | ((uint32_t)score & 0xFFFF));
}

void hashStoreBookMove(const Position& p, Move move) {
    writeSlot(hashTable.entries[hashSlot(p)], p.hashKey, move & HASH_MOVE_MASK, BOOK_ENTRY_WORD3);
}

void loadInternalBook() { playInternalBook(hashStoreBookMove); }
