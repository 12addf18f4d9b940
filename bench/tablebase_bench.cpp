// Cost of a tablebase probe: from a cached block, from a plain file's block
// read again, and from a compressed file's block read and decoded; and the
// index computation alone. The three-piece tables are generated (and
// compressed) into the working folder on first use.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "egtb/tablebase.h"
#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "egtb/tbcompress.h"
#include "egtb/tbgenerate.h"

namespace {

// Plain tables are generated into the first folder. The second gets each file compressed, under
// its name plus .emd.
const char* const plainFolder = "bench_tablebases";
const char* const packedFolder = "bench_tablebases_packed";

// Legal positions spread over the five three-piece classes.
const std::vector<Position>& positions() {
    static std::vector<Position> list;
    if (!list.empty()) return list;
    initTablebaseIndex();
    std::filesystem::create_directories(plainFolder);
    // Generation runs only when kpk.nbb is missing, but the compression below is redone on each
    // process's first call.
    if (!std::filesystem::exists(std::string(plainFolder) + "/kpk.nbb")) generateTablebase(1, plainFolder);
    std::filesystem::create_directories(packedFolder);
    for (int c = 1; c <= 5; c++)
        for (int t = 0; t < 2; t++) {
            // t picks the .nbw or .nbb file of class c. Each file is read whole and written out
            // compressed.
            std::string name = std::string(tablebaseClasses[c].name) + (t ? ".nbb" : ".nbw");
            std::ifstream in(std::string(plainFolder) + "/" + name, std::ios::binary);
            std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<uint8_t> packed = compressTable(data);
            std::ofstream out(std::string(packedFolder) + "/" + name + ".emd", std::ios::binary);
            out.write((const char*)packed.data(), (std::streamsize)packed.size());
        }
    std::mt19937 random(2024);
    static Position p;
    // Indices are drawn below the class's count for that side, and those that tablebaseDecode
    // rejects are drawn again. This goes on until there are 4096 positions, the same on every run
    // because of the fixed seed.
    while (list.size() < 4096) {
        int c = 1 + (int)(random() % 5), t = (int)(random() % 2);
        if (tablebaseDecode(c, t, random() % tablebaseClasses[c].positions[t], p)) list.push_back(p);
    }
    return list;
}

// Each iteration probes the next position, wrapping round the list. With dropCache, cacheInit
// empties the cache before the probe, so the block is read from the folder's file again.
void probeAll(benchmark::State& state, const char* folder, bool dropCache) {
    const std::vector<Position>& list = positions();
    tablebaseInit(folder);
    long sum = 0;
    size_t i = 0;
    for (auto _ : state) {
        if (dropCache) cacheInit();
        int score = 0;
        // A failed probe adds 1, so the sum still depends on every call.
        sum += tablebaseProbe(list[i], score) ? score : 1;
        i = (i + 1) % list.size();
    }
    benchmark::DoNotOptimize(sum);
    tablebaseRelease();
}

void BM_TablebaseProbeCached(benchmark::State& state) { probeAll(state, plainFolder, false); }
void BM_TablebaseProbePlainBlockRead(benchmark::State& state) { probeAll(state, plainFolder, true); }
void BM_TablebaseProbeCompressedBlockRead(benchmark::State& state) { probeAll(state, packedFolder, true); }

void BM_TablebaseIndex(benchmark::State& state) {
    const std::vector<Position>& list = positions();
    uint64_t sum = 0;
    size_t i = 0;
    for (auto _ : state) {
        TablebasePieceList lists[2];
        // Only the piece lists and the index are computed, with no file or cache access.
        buildPieceLists(list[i], lists);
        sum += tablebaseIndex(4, list[i].sideToMove, lists[WHITE], lists[BLACK], TB_NO_EP, false);
        i = (i + 1) % list.size();
    }
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_TablebaseProbeCached);
BENCHMARK(BM_TablebaseProbePlainBlockRead);
BENCHMARK(BM_TablebaseProbeCompressedBlockRead);
BENCHMARK(BM_TablebaseIndex);
