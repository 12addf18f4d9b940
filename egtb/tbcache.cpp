/*
 * Serves single table bytes from a fixed pool of cached blocks laid over one buffer;
 * allocateBlockCache and then cacheInit must run before any read can succeed, since entries stays
 * null until then. An entry sits either on the free list, linked through next, or on both the
 * recency list, whose oldest end is evicted when the pool is full, and the hash chain of its file,
 * which readTableByte walks. Files open on their first miss, and a failed read unregisters the
 * whole file.
 */
#include "egtb/tbcache.h"

#include <cstdlib>
#include <cstring>

TablebaseFile tablebaseFiles[TB_CLASS_COUNT + 1][2];
DecodeBlock* decodeBlockArea = nullptr;
long tablebaseBlockReads = 0;

namespace {

struct CacheEntry {
    int classNumber, side;
    uint32_t block;
    int newer, older;  // recency list
    int next, prev;    // hash chain of the file
    int length;        // bytes of the block that were read
    uint8_t* data;
};
// 126 slots of 8228 bytes take 1,036,728 bytes, leaving 11,848, so a CacheEntry may be at most 94
// bytes.
static_assert(TB_CACHE_ENTRIES * (sizeof(CacheEntry) + TB_CACHE_SLOT_BYTES) <= TB_CACHE_BUFFER_BYTES,
              "the entries and their slots fit the buffer");

uint8_t* buffer = nullptr;
CacheEntry* entries = nullptr;
int newest = -1, oldest = -1, freeList = -1;

void unlinkRecency(int e) {
    CacheEntry& x = entries[e];
    if (x.newer >= 0) entries[x.newer].older = x.older; else newest = x.older;
    if (x.older >= 0) entries[x.older].newer = x.newer; else oldest = x.newer;
}

void pushRecency(int e) {
    entries[e].newer = -1;
    entries[e].older = newest;
    if (newest >= 0) entries[newest].newer = e; else oldest = e;
    newest = e;
}

// The chain slot is the block's low five bits; with chainHeads null only the neighbours are
// relinked.
void unlinkChain(int e) {
    CacheEntry& x = entries[e];
    int* heads = tablebaseFiles[x.classNumber][x.side].chainHeads;
    if (x.prev >= 0) entries[x.prev].next = x.next;
    else if (heads) heads[x.block & (TB_CHAINS - 1)] = x.next;
    if (x.next >= 0) entries[x.next].prev = x.prev;
}

void pushChain(int e) {
    CacheEntry& x = entries[e];
    int* heads = tablebaseFiles[x.classNumber][x.side].chainHeads;
    int& head = heads[x.block & (TB_CHAINS - 1)];
    x.prev = -1;
    x.next = head;
    if (head >= 0) entries[head].prev = e;
    head = e;
}

// Reads block blk of an open file into the entry; false on failure.
bool loadBlock(TablebaseFile& file, uint32_t blk, CacheEntry& entry) {
    tablebaseBlockReads++;
    if (file.descriptor) {
        if (!decodeBlockArea) return false;
        return loadCompressedBlock(file.handle, *file.descriptor, blk, *decodeBlockArea, entry.data, &entry.length) ==
               0;
    }
    // The cast keeps the offset from overflowing 32 bits from block 524288 on.
    if (!seekTablebaseFile(file.handle, (uint64_t)blk * TB_BLOCK_SIZE)) return false;
    size_t got = fread(entry.data, 1, TB_BLOCK_SIZE, file.handle);
    entry.length = (int)got;
    // A short read without error is accepted, as a file's last block may be partial; length keeps
    // the valid size.
    return got == TB_BLOCK_SIZE || (got > 0 && !ferror(file.handle));
}

}  // namespace

bool allocateBlockCache() {
    if (!buffer) buffer = (uint8_t*)malloc(TB_CACHE_BUFFER_BYTES);
    return buffer != nullptr;
}

void freeBlockCache() {
    free(buffer);
    buffer = nullptr;
    entries = nullptr;
    newest = oldest = freeList = -1;
}

// Entry e keeps slot e's memory for good. Chain heads are cleared because no entry holds a block
// afterwards.
void cacheInit() {
    if (!buffer) return;
    entries = (CacheEntry*)buffer;
    uint8_t* slots = buffer + TB_CACHE_ENTRIES * sizeof(CacheEntry);
    for (int e = 0; e < TB_CACHE_ENTRIES; e++) {
        entries[e] = CacheEntry{0, 0, 0, -1, -1, e + 1 < TB_CACHE_ENTRIES ? e + 1 : -1, -1, 0,
                                slots + (size_t)e * TB_CACHE_SLOT_BYTES};
    }
    freeList = 0;
    newest = oldest = -1;
    for (auto& cls : tablebaseFiles)
        for (TablebaseFile& f : cls)
            if (f.chainHeads)
                for (int i = 0; i < TB_CHAINS; i++) f.chainHeads[i] = -1;
}

void closeAllTablebaseFiles() {
    for (auto& cls : tablebaseFiles)
        for (TablebaseFile& f : cls)
            if (f.handle) {
                fclose(f.handle);
                f.handle = nullptr;
            }
}

void unregisterTablebaseFile(int c, int t) {
    TablebaseFile& f = tablebaseFiles[c][t];
    // Cached blocks of the file go back to the free list.
    if (entries && f.chainHeads)
        for (int i = 0; i < TB_CHAINS; i++)
            for (int e = f.chainHeads[i]; e >= 0;) {
                int next = entries[e].next;
                unlinkRecency(e);
                entries[e].next = freeList;
                freeList = e;
                e = next;
            }
    if (f.handle) fclose(f.handle);
    freeContainerDescriptor(f.descriptor);
    free(f.chainHeads);
    f = TablebaseFile{};
}

int readTableByte(int c, int t, uint32_t blk, int off) {
    TablebaseFile& file = tablebaseFiles[c][t];
    if (!entries || file.name.empty() || !file.chainHeads || off < 0 || off >= TB_BLOCK_SIZE) return TB_READ_FAILED;
    int* head = &file.chainHeads[blk & (TB_CHAINS - 1)];
    for (int e = *head; e >= 0; e = entries[e].next) {
        CacheEntry& x = entries[e];
        if (x.block != blk) continue;
        // A cached copy too short for off stops the walk, and the block is read again into another
        // entry.
        if (off >= x.length) break;
        // Move-to-front on both lists delays eviction and shortens the next walk.
        if (newest != e) {
            unlinkRecency(e);
            pushRecency(e);
        }
        if (*head != e) {
            unlinkChain(e);
            pushChain(e);
        }
        // Sign extension gives -128..127, clear of TB_READ_FAILED.
        return (int8_t)x.data[off];
    }

    int e = freeList;
    if (e >= 0) {
        freeList = entries[e].next;
    } else {
        e = oldest;
        unlinkRecency(e);
        unlinkChain(e);
    }
    CacheEntry& x = entries[e];
    x.classNumber = c;
    x.side = t;
    x.block = blk;
    if (!file.handle) {
        file.handle = fopen(file.name.c_str(), "rb");
        // The open is retried once after every handle is closed, in case the process ran out of
        // them.
        if (!file.handle) {
            closeAllTablebaseFiles();
            file.handle = fopen(file.name.c_str(), "rb");
        }
    }
    // A block that ends before the byte asked for fails like a broken one.
    if (file.handle && loadBlock(file, blk, x) && off < x.length) {
        pushRecency(e);
        pushChain(e);
        return (int8_t)x.data[off];
    }
    // The entry is on neither list, so it goes straight to the free list before unregistering
    // returns the file's other entries.
    x.next = freeList;
    freeList = e;
    unregisterTablebaseFile(c, t);
    return TB_READ_FAILED;
}
