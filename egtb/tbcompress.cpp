/*
 * Turns one table's bytes into a container file. It picks the copy distances, then splits the data
 * into 8192-byte blocks and greedily tokenizes each into literals and copies. It builds one
 * length-limited canonical Huffman code from the token counts of all blocks. Each block is coded
 * with that code, or kept as plain bytes when coding does not shrink it. The header holds fixed
 * fields, one record per block with its checksum, bit-packed block lengths, distances and code
 * lengths, and a checksum of itself; the blocks follow in order.
 */
#include "egtb/tbcompress.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "egtb/tbcontainer.h"

namespace {

constexpr int BLOCK_LOG = 13;
constexpr int BLOCK = 1 << BLOCK_LOG;
constexpr int MIN_COPY = 3;
constexpr int MAX_LENGTH_BITS = 31;
constexpr uint32_t MAX_CANDIDATE_DISTANCE = 1024;
constexpr size_t DISTANCE_SAMPLES = 20000;

// Packs bits most significant first; finish pads the last byte with zeros.
struct BitWriter {
    std::vector<uint8_t> bytes;
    uint32_t pending = 0;
    int count = 0;
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; i--) {
            pending = (pending << 1) | ((value >> i) & 1);
            if (++count == 8) {
                bytes.push_back((uint8_t)pending);
                pending = 0;
                count = 0;
            }
        }
    }
    void finish() {
        if (count) put(0, 8 - count);
    }
};

// Overwrites four bytes at at, so out must already be long enough.
void putBigEndian(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    const uint8_t bytes[4] = {(uint8_t)(v >> 24), (uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
    std::copy(bytes, bytes + 4, out.begin() + (long)at);
}

// Codes below CONTAINER_SHORT_LENGTH_CODES stand for one length each; from there code c spans 2^(c
// - CONTAINER_SHORT_LENGTH_CODES + 1) lengths, so the first long code covers two lengths and the
// next four.
uint32_t lengthBaseOf(int code) {
    if (code < CONTAINER_SHORT_LENGTH_CODES) return (uint32_t)code + 1;
    uint32_t base = CONTAINER_SHORT_LENGTH_CODES + 1;
    for (int c = CONTAINER_SHORT_LENGTH_CODES; c < code; c++) base += 1u << (c - (CONTAINER_SHORT_LENGTH_CODES - 1));
    return base;
}

struct Token {
    int symbol;
    uint32_t extra;
    int extraBits;
};

// Ranks each distance 1..1024 by how often the three bytes at a sampled position repeat d bytes
// back within the same block, the only copies tokenize makes. With 1,000,000 bytes the step is 50.
// Sorting the negated counts puts the best first, with ties going to the smaller distance.
std::vector<uint32_t> chooseDistances(const std::vector<uint8_t>& data) {
    std::vector<std::pair<long, uint32_t>> score;
    size_t step = std::max<size_t>(1, data.size() / DISTANCE_SAMPLES);
    for (uint32_t d = 1; d <= MAX_CANDIDATE_DISTANCE; d++) {
        long n = 0;
        for (size_t i = d; i + MIN_COPY <= data.size(); i += step)
            if ((i % BLOCK) >= d && memcmp(&data[i], &data[i - d], MIN_COPY) == 0) n++;
        score.push_back({-n, d});
    }
    std::sort(score.begin(), score.end());
    std::vector<uint32_t> out;
    for (int i = 0; i < CONTAINER_DISTANCES && i < (int)score.size(); i++) out.push_back(score[i].second);
    return out;
}

void tokenize(const uint8_t* block, int length, const std::vector<uint32_t>& distances, std::vector<Token>& out) {
    int i = 0;
    while (i < length) {
        int bestLength = 0, bestDistance = 0;
        for (int j = 0; j < (int)distances.size(); j++) {
            int d = (int)distances[j];
            // Zero slots are padding; a distance beyond i would reach before the block's start.
            if (d == 0 || d > i) continue;
            int n = 0;
            while (i + n < length && block[i + n] == block[i + n - d]) n++;
            // Only a strictly longer match wins, so ties keep the earlier slot.
            if (n > bestLength) {
                bestLength = n;
                bestDistance = j;
            }
        }
        if (bestLength >= MIN_COPY) {
            int code = 0;
            while (code + 1 < CONTAINER_LENGTH_CODES && lengthBaseOf(code + 1) <= (uint32_t)bestLength) code++;
            int extraBits = code < CONTAINER_SHORT_LENGTH_CODES ? 0 : code - (CONTAINER_SHORT_LENGTH_CODES - 1);
            out.push_back({CONTAINER_LITERALS + bestDistance * CONTAINER_LENGTH_CODES + code,
                           (uint32_t)bestLength - lengthBaseOf(code), extraBits});
            i += bestLength;
        } else {
            out.push_back({block[i], 0, 0});
            i++;
        }
    }
}

// Huffman code lengths of at most 31 bits; frequencies are halved until
// the longest code fits.
void codeLengths(std::vector<uint64_t> freq, uint8_t* lengths) {
    for (;;) {
        memset(lengths, 0, CONTAINER_SYMBOLS);
        typedef std::pair<uint64_t, int> Node;
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> heap;
        // n leaves need at most n - 1 internal nodes, numbered from CONTAINER_SYMBOLS, so twice
        // the symbol count suffices.
        std::vector<int> parent(2 * CONTAINER_SYMBOLS, -1);
        int used = 0;
        for (int s = 0; s < CONTAINER_SYMBOLS; s++)
            if (freq[s]) {
                heap.push({freq[s], s});
                used++;
            }
        // A lone symbol would get depth 0 from the tree, so it is given one bit.
        if (used == 1) {
            lengths[heap.top().second] = 1;
            return;
        }
        int next = CONTAINER_SYMBOLS;
        while (heap.size() > 1) {
            Node a = heap.top();
            heap.pop();
            Node b = heap.top();
            heap.pop();
            parent[a.second] = parent[b.second] = next;
            heap.push({a.first + b.first, next++});
        }
        int longest = 0;
        for (int s = 0; s < CONTAINER_SYMBOLS; s++) {
            if (!freq[s]) continue;
            int depth = 0;
            for (int n = s; parent[n] >= 0; n = parent[n]) depth++;
            lengths[s] = (uint8_t)std::min(depth, 255);
            longest = std::max(longest, depth);
        }
        if (longest <= MAX_LENGTH_BITS) return;
        for (uint64_t& f : freq)
            if (f) f = (f + 1) / 2;
    }
}

}  // namespace

std::vector<uint8_t> compressTable(const std::vector<uint8_t>& data, const CompressOptions& options) {
    // 20000 bytes give three blocks, the last of 3616 bytes.
    uint32_t blocks = (uint32_t)((data.size() + BLOCK - 1) / BLOCK);
    std::vector<uint32_t> distances = options.distances.empty() ? chooseDistances(data) : options.distances;
    // Pads with zero slots or drops distances beyond CONTAINER_DISTANCES.
    distances.resize(CONTAINER_DISTANCES, 0);

    std::vector<std::vector<Token>> tokens(blocks);
    std::vector<uint64_t> freq(CONTAINER_SYMBOLS, 0);
    for (uint32_t b = 0; b < blocks; b++) {
        int length = (int)std::min<size_t>(BLOCK, data.size() - (size_t)b * BLOCK);
        tokenize(&data[(size_t)b * BLOCK], length, distances, tokens[b]);
        for (const Token& t : tokens[b]) freq[t.symbol]++;
    }
    uint8_t lengths[CONTAINER_SYMBOLS];
    codeLengths(freq, lengths);
    // Canonical codes as the reader assigns them.
    uint32_t code[CONTAINER_SYMBOLS] = {};
    int counts[MAX_LENGTH_BITS + 2] = {};
    for (int s = 0; s < CONTAINER_SYMBOLS; s++) counts[lengths[s]]++;
    // Unused symbols have length 0 and must not offset the codes.
    counts[0] = 0;
    uint32_t next[MAX_LENGTH_BITS + 2] = {}, c = 0;
    for (int len = 1; len <= MAX_LENGTH_BITS; len++) {
        // Each length's first code is the previous length's first code plus that length's count,
        // doubled; within a length, codes rise in symbol order.
        c = (c + (uint32_t)counts[len - 1]) << 1;
        next[len] = c;
    }
    for (int s = 0; s < CONTAINER_SYMBOLS; s++)
        if (lengths[s]) code[s] = next[lengths[s]]++;
    // With only one symbol coded, its code is empty, so only extra bits are written.
    bool single = std::count_if(lengths, lengths + CONTAINER_SYMBOLS, [](uint8_t l) { return l != 0; }) == 1;

    std::vector<std::vector<uint8_t>> coded(blocks);
    for (uint32_t b = 0; b < blocks; b++) {
        int length = (int)std::min<size_t>(BLOCK, data.size() - (size_t)b * BLOCK);
        BitWriter w;
        for (const Token& t : tokens[b]) {
            if (!single) w.put(code[t.symbol], lengths[t.symbol]);
            // Wider extras go out as 16 high bits and then the rest, the same bit order as one
            // put.
            if (t.extraBits > 16) {
                w.put(t.extra >> (t.extraBits - 16), 16);
                w.put(t.extra & ((1u << (t.extraBits - 16)) - 1), t.extraBits - 16);
            } else if (t.extraBits) {
                w.put(t.extra, t.extraBits);
            }
        }
        w.finish();
        // A coded block is shorter than its plain length and not empty (a
        // length field of 0 stands for a full block).
        if (options.storeOnly || w.bytes.empty() || (int)w.bytes.size() >= length)
            coded[b].assign(data.begin() + (long)b * BLOCK, data.begin() + (long)b * BLOCK + length);
        else
            coded[b] = std::move(w.bytes);
    }

    BitWriter fields;
    for (uint32_t b = 0; b < blocks; b++) fields.put((uint32_t)coded[b].size() & (BLOCK - 1), BLOCK_LOG);
    size_t last = data.size() - (size_t)(blocks - 1) * BLOCK;
    // The last block's plain length, 1..8192, is stored modulo 8192 like the others; 20000 bytes
    // give 3616.
    fields.put((uint32_t)last & (BLOCK - 1), BLOCK_LOG);
    for (uint32_t d : distances) fields.put(d, BLOCK_LOG);
    for (int s = 0; s < CONTAINER_SYMBOLS; s++) fields.put(lengths[s], CONTAINER_CODE_LENGTH_BITS);
    fields.finish();

    // Fixed part, one record per block, packed fields and the trailing header checksum.
    size_t headerLength = CONTAINER_FIXED_HEADER + (size_t)CONTAINER_RECORD_BYTES * blocks + fields.bytes.size() + 4;
    std::vector<uint8_t> out(headerLength, 0);
    memcpy(out.data(), containerBanner, CONTAINER_BANNER_BYTES);
    putBigEndian(out, 64, (uint32_t)headerLength);
    out[70] = BLOCK_LOG;
    out[71] = CONTAINER_DISTANCE_BITS;
    putBigEndian(out, 72, blocks);
    putBigEndian(out, 76, CONTAINER_MAGIC);
    for (uint32_t b = 0; b < blocks; b++) {
        size_t at = CONTAINER_FIXED_HEADER + (size_t)CONTAINER_RECORD_BYTES * b;
        putBigEndian(out, at, containerChecksum(coded[b].data(), coded[b].size()));
        putBigEndian(out, at + 4, 1);
    }
    memcpy(&out[CONTAINER_FIXED_HEADER + (size_t)CONTAINER_RECORD_BYTES * blocks], fields.bytes.data(),
           fields.bytes.size());
    // The checksum covers every header byte before it, records and fields included.
    putBigEndian(out, headerLength - 4, containerChecksum(out.data(), headerLength - 4));
    for (const auto& block : coded) out.insert(out.end(), block.begin(), block.end());
    return out;
}
