/*
 * Reads a block-compressed container file. readHeader checks the fixed 80-byte header, reads the
 * whole header and verifies its trailing checksum. It then turns the block records and bit-packed
 * fields into a ContainerDescriptor: block offsets, per-block checksums, 24 copy distances and the
 * prefix-code tables from buildCodeTables. loadCompressedBlock uses that descriptor to seek to one
 * block, check it, and either copy it as stored or pass it to decodeBlock, which reads codes
 * through a BitReader and expands literals and copies. prepareTables builds the checksum and
 * length tables on first use.
 */
#include "egtb/tbcontainer.h"

#include <cstdlib>
#include <cstring>

const char containerBanner[CONTAINER_BANNER_BYTES + 1] =
    "Brixa tablebase block compressor version 1.0 by the Brixa team\r\n";
static_assert(sizeof containerBanner == CONTAINER_BANNER_BYTES + 1, "the banner is one 64-byte line");

namespace {

// Marks an empty slot in lookup and tree. Any other negative entry is -(node + 1) for a tree node,
// and a non-negative one is symbol << 5 | code length, which fits because symbols are below 1024
// and lengths are at most 31.
constexpr int16_t NO_ENTRY = INT16_MIN;
constexpr int MAX_CODE_LENGTH = 31;
constexpr int TREE_NODES = CONTAINER_SYMBOLS;

// Callers pass at most 4 bytes.
uint32_t readBigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v = (v << 8) | p[i];
    return v;
}

// Most-significant bit first, fed in 16-bit big-endian units; bits past the
// end read as zero and count as overrun.
struct BitReader {
    const uint8_t* data;
    size_t size;
    size_t next = 0;
    uint64_t buffer = 0;
    int count = 0;
    uint64_t consumed = 0;

    BitReader(const uint8_t* d, size_t s) : data(d), size(s) {}
    void refill() {
        // Refills in 16-bit units until more than 48 bits are held, so a peek of up to 32 bits
        // after any skip finds enough. Reads at or past size supply zero bytes.
        while (count <= 48) {
            uint64_t unit = (uint64_t)(next < size ? data[next] : 0) << 8 | (next + 1 < size ? data[next + 1] : 0);
            buffer |= unit << (48 - count);
            count += 16;
            next += 2;
        }
    }
    uint32_t peek(int n) {
        refill();
        // A shift by 64 is undefined, so a zero-bit peek returns 0 directly.
        return n ? (uint32_t)(buffer >> (64 - n)) : 0;
    }
    void skip(int n) {
        buffer <<= n;
        count -= n;
        // Counts bits skipped past the real end too; overrun compares this count against size * 8.
        consumed += (uint64_t)n;
    }
    uint32_t read(int n) {
        uint32_t v = peek(n);
        skip(n);
        return v;
    }
    bool overrun() const { return consumed > (uint64_t)size * 8; }
};

uint32_t lengthBase[CONTAINER_LENGTH_CODES];
uint32_t checksumTable[256];
bool tablesReady = false;

void prepareTables() {
    if (tablesReady) return;
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t x = i;
        for (int k = 0; k < 8; k++) x = (x & 1) == 0 ? (x >> 1) ^ 0xEDB88320u : x >> 1;
        checksumTable[i] = x;
    }
    // Codes 0 to 14 copy 1 to 15 bytes. From code 15 on, code lc reads lc - 14 extra bits and its
    // base follows the previous code's whole range: code 15 covers 16..17, code 16 covers 18..21,
    // and code 17 starts at 22.
    for (int lc = 0; lc < CONTAINER_LENGTH_CODES; lc++)
        lengthBase[lc] = lc < CONTAINER_SHORT_LENGTH_CODES ? (uint32_t)lc + 1
                         : lc == CONTAINER_SHORT_LENGTH_CODES
                             ? CONTAINER_SHORT_LENGTH_CODES + 1
                             : lengthBase[lc - 1] + (1u << (lc - 1 - (CONTAINER_SHORT_LENGTH_CODES - 1)));
    tablesReady = true;
}

// The next symbol, or -1 for a code the tables do not hold.
int nextSymbol(const ContainerDescriptor& d, BitReader& in) {
    // A one-symbol code spends no bits, and an empty code yields nothing.
    if (d.onlySymbol >= 0) return d.onlySymbol;
    if (d.emptyCode) return -1;
    // The next 13 bits index lookup directly. A leaf skips only its own code length, leaving the
    // remaining peeked bits for the next symbol.
    int e = d.lookup[in.peek(CONTAINER_LOOKUP_BITS)];
    if (e == NO_ENTRY) return -1;
    if (e >= 0) {
        in.skip(e & 31);
        return e >> 5;
    }
    // For longer codes, the 13-bit prefix slot names a tree node, and each further bit picks one
    // of that node's two entries until a leaf is reached.
    in.skip(CONTAINER_LOOKUP_BITS);
    for (;;) {
        int node = -e - 1;
        e = d.tree[2 * node + (int)in.read(1)];
        if (e == NO_ENTRY) return -1;
        if (e >= 0) return e >> 5;
    }
}

}  // namespace

// Uses each platform's 64-bit seek so that offsets past 2 GB work.
bool seekTablebaseFile(FILE* file, uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, (int64_t)offset, SEEK_SET) == 0;
#else
    return fseeko(file, (off_t)offset, SEEK_SET) == 0;
#endif
}

// Leaves the file position at the end. Returns -1 when the seek fails.
int64_t tablebaseFileLength(FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return (int64_t)ftello(file);
#endif
}

// c lets one checksum continue over several pieces of data.
uint32_t containerChecksum(const uint8_t* data, size_t length, uint32_t c) {
    prepareTables();
    for (size_t i = 0; i < length; i++) c = checksumTable[(data[i] ^ c) & 255] ^ (c >> 8);
    return c;
}

bool buildCodeTables(ContainerDescriptor& d, const uint8_t* lengths) {
    int counts[MAX_CODE_LENGTH + 1] = {};
    uint64_t kraft = 0;
    int present = 0, last = -1;
    for (int s = 0; s < CONTAINER_SYMBOLS; s++) {
        if (lengths[s] > MAX_CODE_LENGTH) return false;
        if (!lengths[s]) continue;
        counts[lengths[s]]++;
        // This is the Kraft sum scaled by 2^31, and the code is complete exactly when it reaches
        // 2^31. For example, lengths 1, 2, 2 give 2^30 + 2^29 + 2^29.
        kraft += 1ull << (MAX_CODE_LENGTH - lengths[s]);
        present++;
        last = s;
    }
    // The tables are reset before any early return, so no entries remain from earlier lengths.
    for (int16_t& e : d.lookup) e = NO_ENTRY;
    for (int16_t& e : d.tree) e = NO_ENTRY;
    d.onlySymbol = -1;
    d.emptyCode = present == 0;
    if (present == 0) return true;
    if (present == 1) {
        d.onlySymbol = last;
        return lengths[last] == 1;
    }
    if (kraft != 1ull << MAX_CODE_LENGTH) return false;

    // Canonical codes: shorter codes first, equal lengths by symbol.
    uint32_t next[MAX_CODE_LENGTH + 2] = {};
    uint32_t code = 0;
    for (int len = 1; len <= MAX_CODE_LENGTH; len++) {
        // next[len] is the first canonical code of that length. With lengths 1, 2, 2 this gives
        // next[1] = 0 and next[2] = 2, so the codes are 0, 10 and 11.
        code = (code + (uint32_t)counts[len - 1]) << 1;
        next[len] = code;
    }
    int nodes = 0;
    for (int s = 0; s < CONTAINER_SYMBOLS; s++) {
        int len = lengths[s];
        if (!len) continue;
        uint32_t c = next[len]++;
        int16_t entry = (int16_t)((s << 5) | len);
        if (len <= CONTAINER_LOOKUP_BITS) {
            // A code of len bits fills all 2^(13 - len) lookup slots whose top len bits match it.
            uint32_t first = c << (CONTAINER_LOOKUP_BITS - len), n = 1u << (CONTAINER_LOOKUP_BITS - len);
            for (uint32_t i = 0; i < n; i++) d.lookup[first + i] = entry;
            continue;
        }
        // The top 13 bits choose the root slot, and each remaining bit, from high to low, walks
        // down the tree, creating nodes as needed. The lengths are rejected if the 1024 nodes run
        // out, a leaf lies on the path, or the final slot is taken.
        int16_t* slot = &d.lookup[c >> (len - CONTAINER_LOOKUP_BITS)];
        for (int bit = len - CONTAINER_LOOKUP_BITS - 1; bit >= 0; bit--) {
            if (*slot == NO_ENTRY) {
                if (nodes == TREE_NODES) return false;
                *slot = (int16_t)(-(nodes++) - 1);
            }
            if (*slot >= 0) return false;
            slot = &d.tree[2 * (-*slot - 1) + ((c >> bit) & 1)];
        }
        if (*slot != NO_ENTRY) return false;
        *slot = entry;
    }
    return true;
}

// Accepts a descriptor whose arrays are still null, as the calloc in readHeader leaves them.
void freeContainerDescriptor(ContainerDescriptor* d) {
    if (!d) return;
    free(d->offset);
    free(d->blockChecksum);
    free(d);
}

uint64_t containerLength(const ContainerDescriptor& d) {
    // Every block but the last is full. For example, three blocks of 65536 with a last length of
    // 1000 give 132072.
    return (uint64_t)(d.blocks - 1) * d.blockSize + d.lastBlockLength;
}

int readHeader(FILE* file, ContainerDescriptor** out) {
    *out = nullptr;
    uint8_t fixed[CONTAINER_FIXED_HEADER];
    if (!seekTablebaseFile(file, 0) || fread(fixed, 1, sizeof fixed, file) != sizeof fixed)
        return CONTAINER_READ_ERROR;
    if (memcmp(fixed, containerBanner, CONTAINER_BANNER_BYTES) != 0) return CONTAINER_BROKEN;
    // The layout is: bytes 0-63 banner, 64-67 header length, 70 log2 of the block size, 71
    // distance width, 72-75 block count, 76-79 magic.
    uint32_t headerLength = readBigEndian(fixed + 64, 4);
    int logBlock = fixed[70];
    uint32_t blocks = readBigEndian(fixed + 72, 4);
    if (headerLength < CONTAINER_MIN_HEADER || logBlock > CONTAINER_MAX_LOG_BLOCK || logBlock < 1 ||
        fixed[71] != CONTAINER_DISTANCE_BITS || readBigEndian(fixed + 76, 4) != CONTAINER_MAGIC)
        return CONTAINER_BROKEN;
    // The header holds the block records and at most this many bits of
    // lengths, distances and code lengths, plus the checksum.
    uint64_t fieldBits = (uint64_t)(blocks + 1 + CONTAINER_DISTANCES) * logBlock +
                         (uint64_t)CONTAINER_SYMBOLS * CONTAINER_CODE_LENGTH_BITS;
    uint64_t records = CONTAINER_FIXED_HEADER + (uint64_t)blocks * CONTAINER_RECORD_BYTES;
    // The header must hold its fields with at most 16 spare bytes. For one block with logBlock 16,
    // (1 + 1 + 24) * 16 + 1024 * 5 = 5536 bits = 692 bytes, so the length must be 88 + 692 + 4 =
    // 784 to 800.
    if (blocks == 0 || blocks > CONTAINER_MAX_BLOCKS || headerLength < records + (fieldBits + 7) / 8 + 4 ||
        headerLength > records + (fieldBits + 7) / 8 + 4 + 16)
        return CONTAINER_BROKEN;

    uint8_t* header = (uint8_t*)malloc(headerLength);
    if (!header) return CONTAINER_NO_MEMORY;
    memcpy(header, fixed, sizeof fixed);
    if (fread(header + CONTAINER_FIXED_HEADER, 1, headerLength - CONTAINER_FIXED_HEADER, file) !=
        headerLength - CONTAINER_FIXED_HEADER) {
        free(header);
        return CONTAINER_READ_ERROR;
    }
    if (containerChecksum(header, headerLength - 4) != readBigEndian(header + headerLength - 4, 4)) {
        free(header);
        return CONTAINER_BROKEN;
    }
    ContainerDescriptor* d = (ContainerDescriptor*)calloc(1, sizeof(ContainerDescriptor));
    uint32_t* offsets = (uint32_t*)malloc(sizeof(uint32_t) * (blocks + 1));
    uint32_t* sums = (uint32_t*)malloc(sizeof(uint32_t) * blocks);
    if (!d || !offsets || !sums) {
        free(d);
        free(offsets);
        free(sums);
        free(header);
        return CONTAINER_NO_MEMORY;
    }
    d->offset = offsets;
    d->blockChecksum = sums;
    d->blocks = blocks;
    d->blockSize = 1u << logBlock;
    d->memory = (long)(sizeof(ContainerDescriptor) + sizeof(uint32_t) * (2 * blocks + 1));

    // Block records: the checksum of the block's bytes, then 1 when it is one.
    d->checksums = true;
    for (uint32_t b = 0; b < blocks; b++) {
        const uint8_t* r = header + CONTAINER_FIXED_HEADER + CONTAINER_RECORD_BYTES * b;
        sums[b] = readBigEndian(r, 4);
        d->checksums &= readBigEndian(r + 4, 4) == 1;
    }
    size_t bitsStart = (size_t)records;
    // The reader stops before the trailing checksum, so reading into it counts as overrun.
    BitReader in(header + bitsStart, headerLength - 4 - bitsStart);
    // Compressed blocks follow the header back to back.
    uint64_t offset = headerLength;
    bool broken = false;
    for (uint32_t b = 0; b <= blocks; b++) {
        uint32_t field = in.read(logBlock);
        // A zero field stands for a full block. The extra field at b == blocks is the last block's
        // uncompressed length, not a compressed size.
        uint32_t length = field ? field : d->blockSize;
        if (b == blocks) {
            d->lastBlockLength = length;
            break;
        }
        offsets[b] = (uint32_t)offset;
        offset += length;
        // Offsets are stored in 32 bits, so any block ending past that range marks the header
        // broken.
        if (offset > UINT32_MAX) broken = true;
    }
    offsets[blocks] = (uint32_t)offset;
    for (uint32_t& distance : d->distance) distance = in.read(logBlock);
    uint8_t lengths[CONTAINER_SYMBOLS];
    for (uint8_t& length : lengths) length = (uint8_t)in.read(CONTAINER_CODE_LENGTH_BITS);
    broken |= in.overrun() || !buildCodeTables(*d, lengths);
    free(header);
    // The blocks must all be in the file.
    if (!broken && tablebaseFileLength(file) < (int64_t)offsets[blocks]) broken = true;
    if (broken) {
        freeContainerDescriptor(d);
        return CONTAINER_BROKEN;
    }
    *out = d;
    return 0;
}

int decodeBlock(const ContainerDescriptor& d, const DecodeBlock& work, int inputLength, uint8_t* out,
                int expected) {
    prepareTables();
    if (work.stamp != DECODE_BLOCK_STAMP) return DECODE_BAD_STAMP;
    // expected must be between 1 and blockSize, and the input must fit the work area.
    if (expected <= 0 || (uint32_t)expected > d.blockSize || inputLength < 0 || inputLength > DECODE_BLOCK_BYTES)
        return DECODE_BAD_LENGTH;
    BitReader in(work.data, (size_t)inputLength);
    int produced = 0;
    while (produced < expected) {
        int symbol = nextSymbol(d, in);
        if (in.overrun()) return DECODE_SHORT;
        if (symbol < 0) return DECODE_BAD_CODE;
        if (symbol < CONTAINER_LITERALS) {
            out[produced++] = (uint8_t)symbol;
            continue;
        }
        // Symbols from 256 on are copies. Their low 5 bits give the length code, and the higher
        // bits pick one of the 24 header distances.
        int code = (symbol - CONTAINER_LITERALS) & (CONTAINER_LENGTH_CODES - 1);
        uint32_t distance = d.distance[(symbol - CONTAINER_LITERALS) >> 5];
        uint32_t length = lengthBase[code];
        if (code >= CONTAINER_SHORT_LENGTH_CODES) {
            int extra = code - (CONTAINER_SHORT_LENGTH_CODES - 1);
            uint32_t bits = 0;
            // Code 31 needs 17 extra bits, so more than 16 are read in two parts, with the first
            // 16 as the high bits.
            if (extra > 16) {
                bits = in.read(16) << (extra - 16);
                extra -= 16;
                bits |= in.read(extra);
            } else {
                bits = in.read(extra);
            }
            length += bits;
            if (in.overrun()) return DECODE_SHORT;
        }
        if (distance == 0 || distance > (uint32_t)produced || length > (uint32_t)(expected - produced))
            return DECODE_BAD_COPY;
        // Copies go byte by byte, so a distance shorter than the length repeats recent output; for
        // example, distance 1 makes a run.
        for (uint32_t i = 0; i < length; i++, produced++) out[produced] = out[produced - distance];
    }
    // Up to 7 bits of padding may remain unused; a whole unused byte is an error.
    if ((uint64_t)inputLength * 8 - in.consumed >= 8) return DECODE_LEFT_OVER;
    return 0;
}

int loadCompressedBlock(FILE* file, const ContainerDescriptor& d, uint32_t blk, DecodeBlock& work, uint8_t* out,
                        int* length) {
    if (work.stamp != DECODE_BLOCK_STAMP) return BLOCK_BAD_STAMP;
    if (blk >= d.blocks) return BLOCK_BAD_NUMBER;
    int expected = (int)(blk + 1 == d.blocks ? d.lastBlockLength : d.blockSize);
    uint32_t compressed = d.offset[blk + 1] - d.offset[blk];
    if (compressed > DECODE_BLOCK_BYTES) return DECODE_BAD_LENGTH;
    if (!seekTablebaseFile(file, d.offset[blk])) return BLOCK_SEEK_FAILED;
    if (fread(work.data, 1, compressed, file) != compressed) return BLOCK_SHORT_READ;
    if (d.checksums && containerChecksum(work.data, compressed) != d.blockChecksum[blk]) return BLOCK_BAD_CHECKSUM;
    *length = expected;
    // A block whose compressed size equals its length is stored uncompressed.
    if ((int)compressed == expected) {
        memcpy(out, work.data, compressed);
        return 0;
    }
    return decodeBlock(d, work, (int)compressed, out, expected);
}
