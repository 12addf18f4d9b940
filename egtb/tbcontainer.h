// The compressed tablebase container: header checks, the block table, the
// prefix-code tables and the decoder of one block. All numbers in the file
// are big-endian.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int CONTAINER_BANNER_BYTES = 64;
constexpr int CONTAINER_FIXED_HEADER = 80;
constexpr int CONTAINER_MIN_HEADER = 84;
constexpr int CONTAINER_MAX_LOG_BLOCK = 16;
constexpr int CONTAINER_DISTANCE_BITS = 24;
constexpr uint32_t CONTAINER_MAGIC = 0x004001F5;
constexpr int CONTAINER_DISTANCES = 24;
constexpr int CONTAINER_SYMBOLS = 1024;
constexpr int CONTAINER_LITERALS = 256;
constexpr int CONTAINER_LENGTH_CODES = 32;
// Length codes up to this one copy code + 1 bytes; longer ones read extra bits.
constexpr int CONTAINER_SHORT_LENGTH_CODES = 15;
constexpr int CONTAINER_CODE_LENGTH_BITS = 5;
constexpr int CONTAINER_LOOKUP_BITS = 13;
// Blocks of a table of at most 2^32 positions.
constexpr uint32_t CONTAINER_MAX_BLOCKS = 1u << 19;
constexpr int CONTAINER_RECORD_BYTES = 8;
// The shared work area for one compressed block, with room for the longest
// block and the reader's look-ahead.
constexpr int DECODE_BLOCK_BYTES = 8256;
constexpr uint32_t DECODE_BLOCK_STAMP = 0x79A3F29D;

// The banner line the block compressor writes and the reader demands.
extern const char containerBanner[CONTAINER_BANNER_BYTES + 1];

// Result codes of the header reader and the decoder; 0 is success.
enum : int {
    CONTAINER_READ_ERROR = 2,
    CONTAINER_NO_MEMORY = 5,
    CONTAINER_BROKEN = 6,
    BLOCK_BAD_STAMP = 0x34A07,
    BLOCK_BAD_NUMBER = 0x34D07,
    BLOCK_SEEK_FAILED = 0x35602,
    BLOCK_SHORT_READ = 0x35802,
    BLOCK_BAD_CHECKSUM = 0x35A06,
    DECODE_BAD_STAMP = 0x37107,
    DECODE_BAD_LENGTH = 0x37407,
    DECODE_BAD_CODE = 0x37606,
    DECODE_BAD_COPY = 0x37A06,
    DECODE_SHORT = 0x37C06,
    DECODE_LEFT_OVER = 0x37E06,
};

// One compressed file, kept from registration on.
struct ContainerDescriptor {
    uint32_t blocks;
    uint32_t blockSize;
    uint32_t lastBlockLength;
    bool checksums;
    uint32_t* offset;          // blocks + 1 file offsets; the last is the end
    uint32_t* blockChecksum;   // when checksums
    uint32_t distance[CONTAINER_DISTANCES];
    int16_t lookup[1 << CONTAINER_LOOKUP_BITS];
    int16_t tree[2 * CONTAINER_SYMBOLS];
    // Set when exactly one symbol has a code: it is read without bits.
    int onlySymbol;
    bool emptyCode;
    long memory;
};

// The work area compressed blocks are read into.
struct DecodeBlock {
    uint32_t stamp;
    uint8_t data[DECODE_BLOCK_BYTES];
};

// Seeking and file lengths past 2 GB on both builds (a six-piece table
// holds up to 2.8 GB).
bool seekTablebaseFile(FILE* file, uint64_t offset);
int64_t tablebaseFileLength(FILE* file);

uint32_t containerChecksum(const uint8_t* data, size_t length, uint32_t start = 0);

// Reads and checks the header of an open file; on success *out holds a new
// descriptor (free it with freeContainerDescriptor).
int readHeader(FILE* file, ContainerDescriptor** out);
void freeContainerDescriptor(ContainerDescriptor* d);

// Uncompressed length of the file the descriptor describes.
uint64_t containerLength(const ContainerDescriptor& d);

// Reads compressed block blk of the file into the work area and decodes it
// into out (room for blockSize bytes); *length gets the block's length.
int loadCompressedBlock(FILE* file, const ContainerDescriptor& d, uint32_t blk, DecodeBlock& work, uint8_t* out,
                        int* length);

// Decodes input of inputLength bytes into exactly expected bytes of out.
int decodeBlock(const ContainerDescriptor& d, const DecodeBlock& work, int inputLength, uint8_t* out, int expected);

// Builds the prefix-code tables from 1024 code lengths; false when the
// lengths do not form a complete code.
bool buildCodeTables(ContainerDescriptor& d, const uint8_t* lengths);
