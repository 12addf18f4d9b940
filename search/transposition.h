// The transposition table: one array of 16-byte entries indexed by the
// position's hash key. Each key has three candidate slots; when all three
// hold other positions, an entry from an earlier search goes first and the
// shallowest entry second. Scores near mate are kept relative to the node
// and handed back relative to the root of the current search.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/position.h"

// What one slot of the table holds, read at one moment: the 64-bit key,
// then the move in bits 0-28 and the age in 29-31 (moveAge), then the score
// (signed 16 bits) in bits 0-15, the depth (signed 11 bits, eighths of a
// ply) in 16-26 and the bound in 27-28, bits 29-31 zero (scoreDepthBound).
// An entry whose key is zero is empty.
struct HashEntry {
    uint64_t key;
    uint32_t moveAge;
    uint32_t scoreDepthBound;
};
static_assert(sizeof(HashEntry) == 16, "a table entry is 16 bytes");

// A slot as stored: the data word (moveAge in the low half, scoreDepthBound
// in the high half) and the key xor the data. Several searching threads
// share the table without locks; each word is read and written whole, so a
// slot that two stores wrote at once yields a key that matches no position
// and reads as another position's entry. An all-zero slot is empty.
struct HashSlot {
    uint64_t keyXorData;
    uint64_t data;
};
static_assert(sizeof(HashSlot) == 16, "a table slot is 16 bytes");

constexpr uint32_t HASH_ENTRIES_PER_MB = 65536;
constexpr int DEFAULT_HASH_MB = 8;

// Bounds: what the stored score says about the true score.
constexpr int HASH_EXACT = 0;
constexpr int HASH_LOWER_BOUND = 1;   // the true score is at least this
constexpr int HASH_UPPER_BOUND = 2;   // the true score is at most this

constexpr uint32_t HASH_MOVE_MASK = 0x1FFFFFFF;
// The move field of a tablebase result; such an entry has depth 800, bound
// exact and age 0.
constexpr Move HASH_TABLEBASE_MOVE = 0x1FFFFFFF;
constexpr int HASH_TABLEBASE_DEPTH = 800;
// An internal-book entry: the book move with depth -100, score 20, bound
// exact and age 0.
constexpr int HASH_BOOK_DEPTH = -100;
constexpr int HASH_BOOK_SCORE = 20;
// Word 3 of an internal-book entry: score 20, depth -100, bound exact.
constexpr uint32_t BOOK_ENTRY_WORD3 =
    ((uint32_t)(HASH_BOOK_DEPTH & 0x7FF) | (uint32_t)HASH_EXACT << 11) << 16 | (uint32_t)(HASH_BOOK_SCORE & 0xFFFF);
static_assert(BOOK_ENTRY_WORD3 == 0x079C0014, "the book entry's score, depth and bound");

// A side mated at search ply p scores p - MATE_VALUE; a score whose size
// exceeds MATE_THRESHOLD is a mate score (mate within 300 plies).
constexpr int MATE_VALUE = 32767;
constexpr int MATE_THRESHOLD = 32467;

// The moves to the mate a mate score stands for: above 0 when the side to
// move mates, below 0 when it is mated; 0 for any other score.
constexpr int mateInMoves(int score) {
    if (score > MATE_THRESHOLD) return (MATE_VALUE - score + 1) / 2;
    if (score < -MATE_THRESHOLD) return -((MATE_VALUE + score + 1) / 2);
    return 0;
}

struct HashTable {
    HashSlot* entries;
    uint32_t count;
    bool allocated;   // entries came from the heap and must be released
    // 2^64 / count rounded up (0 for a count of 1): an index modulo count
    // becomes two multiplications instead of a division. makeHashTable
    // fills it in.
    uint64_t remainderFactor;
};

// A table over count entries with its remainder factor.
inline HashTable makeHashTable(HashSlot* entries, uint32_t count, bool allocated) {
    return HashTable{entries, count, allocated, UINT64_MAX / count + 1};
}

// x % table.count for any 32-bit x and any count from 1 up: the fraction
// x / count kept in 64 bits, times count, gives the remainder in the high
// half of the product exactly.
inline uint32_t hashRemainder(const HashTable& table, uint32_t x) {
#if defined(__SIZEOF_INT128__)
    const uint64_t fraction = table.remainderFactor * x;
    return (uint32_t)(((unsigned __int128)fraction * table.count) >> 64);
#else
    return x % table.count;
#endif
}

// Never without an entry: before hashAllocate, after hashFree and when no
// memory could be had, it is a single static entry.
extern HashTable hashTable;
// The entry count the next hashAllocate asks for (configuration file, UCI
// option, window dialog).
extern uint32_t hashSizeEntries;
// Stamped into every ordinary store (0..7); the computer-move driver sets
// it after each search from the full-move number of the searched position.
extern int hashAge;

// Where the table memory comes from: zeroed memory for count entries of the
// given size, or nullptr; it is given back with releaseTableMemory. Tests
// replace it to exercise a failing allocation.
extern void* (*hashMemoryAllocator)(size_t count, size_t size);

// Allocates hashSizeEntries entries (releasing any earlier table), all empty,
// and prints "Hashtable of %d MB used". A size above half of the machine's
// memory is cut to that half, with a message. When the memory is not there
// it says so and halves the size down to 1 MB; when even that fails the
// search gets a single static entry, so hashTable.count is never 0
// afterwards.
void hashAllocate();
// Releases the table; what is left is one empty static entry.
void hashFree();
// Empties every entry. A large table gets fresh zeroed memory instead, so
// that a new game costs no time whatever the size.
void hashClear();

// What one entry holds, unpacked; an exact mate score is already relative
// to the root of the search whose node at ply reads it.
struct HashInfo {
    int bound;
    int depth;
    int score;
    Move move;
};

// The slot of p's key: its own entry when one of the three candidates holds
// it, else the slot to overwrite. Always below hashTable.count. The caller
// tells a hit from a miss with hashEntryHolds on what hashLoad reads.
uint32_t hashSlot(const Position& p);

// Asks the memory for the first candidate slot of key, the one most probes
// read, so that it is on its way while the caller does other work.
inline void hashPrefetch(uint64_t key) {
#if defined(__GNUC__)
    __builtin_prefetch(&hashTable.entries[hashRemainder(hashTable, (uint32_t)(key >> 32) + (uint32_t)key)]);
#else
    (void)key;
#endif
}

// One read of a slot. Another thread may store into it at the same time:
// the two words are then from different stores and the key matches nothing.
inline HashEntry hashLoad(const HashSlot& slot) {
    // The table's words are only ever accessed whole and relaxed: plain
    // moves on the machine, and no data race for the threads.
    const uint64_t mixed = std::atomic_ref<uint64_t>(const_cast<uint64_t&>(slot.keyXorData)).load(std::memory_order_relaxed);
    const uint64_t data = std::atomic_ref<uint64_t>(const_cast<uint64_t&>(slot.data)).load(std::memory_order_relaxed);
    return HashEntry{mixed ^ data, (uint32_t)data, (uint32_t)(data >> 32)};
}
// The entry in p's slot (a hit when hashEntryHolds says so).
inline HashEntry hashProbe(const Position& p) { return hashLoad(hashTable.entries[hashSlot(p)]); }

HashInfo hashRead(const HashEntry& entry, int ply);
// Overwrites the slot whatever it held, stamped with hashAge; ply is the
// node's distance from the root of the search.
void hashStore(HashSlot& slot, const Position& p, int depth, int bound, int score, Move move, int ply);
// Overwrites the slot with a tablebase score, which is already relative to
// the node; the read makes it relative to the root like any exact score.
void hashStoreTablebase(HashSlot& slot, const Position& p, int score);

// Overwrites p's slot, whatever it held, with a book entry for move: age 0
// and BOOK_ENTRY_WORD3.
void hashStoreBookMove(const Position& p, Move move);
// Enters the internal book: each of its moves goes into the slot of the
// position before it, later lines over earlier ones.
void loadInternalBook();

// Field access for callers that look at an entry without unpacking it all.
inline uint64_t hashEntryKey(const HashEntry& e) { return e.key; }
inline bool hashEntryEmpty(const HashEntry& e) { return e.key == 0; }
inline bool hashEntryHolds(const HashEntry& e, uint64_t key) { return e.key == key; }
inline Move hashEntryMove(const HashEntry& e) { return e.moveAge & HASH_MOVE_MASK; }
inline int hashEntryAge(const HashEntry& e) { return (int)(e.moveAge >> 29); }
inline int hashEntryScore(const HashEntry& e) { return (int16_t)(e.scoreDepthBound & 0xFFFF); }
// The depth field as stored, 0..2047: a book entry's -100 reads 1948.
inline uint32_t hashEntryRawDepth(const HashEntry& e) { return (e.scoreDepthBound >> 16) & 0x7FF; }
inline int hashEntryDepth(const HashEntry& e) {
    uint32_t raw = hashEntryRawDepth(e);
    return raw >= 1024 ? (int)raw - 2048 : (int)raw;
}
inline int hashEntryBound(const HashEntry& e) { return (int)((e.scoreDepthBound >> 27) & 3); }
