// Speed of the transposition table's probe (slot, key check, unpack) and
// store (slot, pack), on tables of 1, 8 and 64 MB, with keys spread over the
// whole table as a search's keys are; and of the clear at a new game.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/makemove.h"
#include "engine/position.h"
#include "search/transposition.h"

namespace {

constexpr size_t KEY_COUNT = 1 << 20;

std::vector<uint64_t> randomKeys(uint64_t seed) {
    std::vector<uint64_t> keys(KEY_COUNT);
    uint64_t x = seed;
    for (uint64_t& key : keys) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        key = x ^ x >> 29;
    }
    return keys;
}

// The stores and reads are a node's six plies below the root.
constexpr int BENCH_PLY = 6;

Position& scratch() {
    static Position p;
    return p;
}

void allocateMegabytes(int64_t megabytes) {
    hashSizeEntries = (uint32_t)megabytes * HASH_ENTRIES_PER_MB;
    hashAllocate();
    hashAge = 1;
}

// Fills every slot the keys reach, so that later stores and misses walk all
// three candidates before choosing one.
void fill(const std::vector<uint64_t>& keys, size_t rounds) {
    Position& p = scratch();
    for (size_t r = 0; r < rounds; r++) {
        for (size_t i = 0; i < keys.size(); i++) {
            p.hashKey = keys[i] + r * 0x9E3779B97F4A7C15u;
            hashStore(hashTable.entries[hashSlot(p)], p, (int)(i % 200), (int)(i % 3), (int)i & 1023, (Move)i, BENCH_PLY);
        }
    }
}

void BM_HashStore(benchmark::State& state) {
    allocateMegabytes(state.range(0));
    const std::vector<uint64_t> keys = randomKeys(1);
    fill(randomKeys(2), 1 + hashTable.count / KEY_COUNT);
    Position& p = scratch();
    size_t i = 0;
    for (auto _ : state) {
        p.hashKey = keys[i];
        hashStore(hashTable.entries[hashSlot(p)], p, 64, HASH_EXACT, 32760, (Move)i, BENCH_PLY);
        i = (i + 1) & (KEY_COUNT - 1);
    }
    state.SetItemsProcessed((int64_t)state.iterations());
    hashFree();
}
BENCHMARK(BM_HashStore)->Arg(1)->Arg(8)->Arg(64);

void BM_HashProbeHit(benchmark::State& state) {
    allocateMegabytes(state.range(0));
    const std::vector<uint64_t> keys = randomKeys(3);
    // As many keys as the table holds comfortably, so that nearly all stay.
    const size_t used = hashTable.count / 2 < KEY_COUNT ? hashTable.count / 2 : KEY_COUNT;
    Position& p = scratch();
    for (size_t i = 0; i < used; i++) {
        p.hashKey = keys[i];
        hashStore(hashTable.entries[hashSlot(p)], p, 40, HASH_EXACT, 32000, (Move)i, BENCH_PLY);
    }
    size_t i = 0;
    int64_t hits = 0;
    int sum = 0;
    for (auto _ : state) {
        p.hashKey = keys[i];
        const HashEntry e = hashProbe(p);
        if (hashEntryHolds(e, p.hashKey)) {
            hits++;
            sum += hashRead(e, BENCH_PLY).score;
        }
        i = i + 1 == used ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed((int64_t)state.iterations());
    state.counters["hit%"] = 100.0 * (double)hits / (double)state.iterations();
    hashFree();
}
BENCHMARK(BM_HashProbeHit)->Arg(1)->Arg(8)->Arg(64);

void BM_HashProbeMiss(benchmark::State& state) {
    allocateMegabytes(state.range(0));
    const std::vector<uint64_t> keys = randomKeys(4);
    fill(randomKeys(5), 1 + hashTable.count / KEY_COUNT);
    Position& p = scratch();
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        p.hashKey = keys[i];
        const HashEntry e = hashProbe(p);
        hits += hashEntryHolds(e, p.hashKey);
        i = (i + 1) & (KEY_COUNT - 1);
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed((int64_t)state.iterations());
    hashFree();
}
BENCHMARK(BM_HashProbeMiss)->Arg(1)->Arg(8)->Arg(64);

// A new game's clear after a game's worth of stores, on tables of 8 MB up
// to 1 GB: what a GUI waits for after "new".
void BM_HashClearAfterAGame(benchmark::State& state) {
    allocateMegabytes(state.range(0));
    const std::vector<uint64_t> keys = randomKeys(6);
    for (auto _ : state) {
        state.PauseTiming();
        fill(keys, 1);
        state.ResumeTiming();
        hashClear();
    }
    hashFree();
}
BENCHMARK(BM_HashClearAfterAGame)->Arg(8)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
