// The block cache of the tablebase files: 126 blocks of 8192 bytes in one
// buffer, kept in recency order, found through 32 hash chains per file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "egtb/tbclasses.h"
#include "egtb/tbcontainer.h"

constexpr int TB_BLOCK_SIZE = 8192;
constexpr int TB_CACHE_BUFFER_BYTES = 1048576;
constexpr int TB_CACHE_ENTRIES = 126;
constexpr int TB_CACHE_SLOT_BYTES = TB_BLOCK_SIZE + 36;
constexpr int TB_CHAINS = 32;
// readTableByte's answer when the byte cannot be had.
constexpr int TB_READ_FAILED = 32767;

// One registered table (class and side): its file, and for a compressed
// file its descriptor.
struct TablebaseFile {
    std::string name;  // empty when not registered
    FILE* handle;
    ContainerDescriptor* descriptor;
    int* chainHeads;  // TB_CHAINS entry numbers, -1 for none
};
extern TablebaseFile tablebaseFiles[TB_CLASS_COUNT + 1][2];

// The work area compressed blocks are read into; null until a compressed
// file is registered.
extern DecodeBlock* decodeBlockArea;

// Reads of a block from a file (plain or compressed) since start-up.
extern long tablebaseBlockReads;

bool allocateBlockCache();
void freeBlockCache();
// Lays the entries over the buffer, all free, and clears every chain head.
void cacheInit();
// The signed byte at offset off of block blk of table c/t, or TB_READ_FAILED
// (the file is then unregistered).
int readTableByte(int c, int t, uint32_t blk, int off);
void closeAllTablebaseFiles();
// Forgets the file of table c/t: name, handle, descriptor and chains.
void unregisterTablebaseFile(int c, int t);
