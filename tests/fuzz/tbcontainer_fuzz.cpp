// Fuzz target for the compressed tablebase container: the header reader and
// the block decoder. The header checksum is put right and the block
// checksums are switched off first, so that the fuzzer gets past them into
// the fields, the prefix codes and the decoder.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "egtb/tbcontainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> copy(data, data + size);
    if (size >= CONTAINER_MIN_HEADER) {
        uint32_t h = (uint32_t)copy[64] << 24 | (uint32_t)copy[65] << 16 | (uint32_t)copy[66] << 8 | copy[67];
        if (h >= CONTAINER_MIN_HEADER && h <= size) {
            uint32_t sum = containerChecksum(copy.data(), h - 4);
            for (int i = 0; i < 4; i++) copy[h - 4 + i] = (uint8_t)(sum >> (24 - 8 * i));
        }
    }
    FILE* f = fmemopen(copy.data(), size, "rb");
    if (!f) return 0;
    ContainerDescriptor* d = nullptr;
    if (readHeader(f, &d) == 0) {
        static DecodeBlock work;
        static uint8_t out[1 << CONTAINER_MAX_LOG_BLOCK];
        work.stamp = DECODE_BLOCK_STAMP;
        d->checksums = false;
        for (uint32_t b = 0; b < d->blocks && b < 64; b++) {
            int length = 0;
            if (loadCompressedBlock(f, *d, b, work, out, &length) == 0 &&
                (length <= 0 || (uint32_t)length > d->blockSize))
                __builtin_trap();
        }
        freeContainerDescriptor(d);
    }
    fclose(f);
    return 0;
}
