// Perft speed: generation, make, check test and unmake, one thread.
#include <benchmark/benchmark.h>

#include "engine/perft.h"
#include "engine/position.h"
#include "notation/fen.h"

namespace {

// Each iteration resets the global perftCount that perft adds leaves to. A count other than
// expected marks the run as failed instead of timing wrong work.
void runPerft(benchmark::State& state, Position& p, int depth, uint64_t expected) {
    for (auto _ : state) {
        perftCount = 0;
        perft(p, depth);
        if (perftCount != expected) state.SkipWithError("wrong leaf count");
    }
    // The rate is the expected leaves over the time per iteration, not the counted ones.
    state.counters["leaves/s"] =
        benchmark::Counter((double)expected, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PerftStart6(benchmark::State& state) {
    static Position p;
    setUpPosition(p, true);
    runPerft(state, p, 6, 119060324);
}

void BM_PerftKiwipete5(benchmark::State& state) {
    static Position p;
    setUpPosition(p, false);
    readFenBoard(p, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R");
    readFenFields(p, "w KQkq - 0 1", false);
    runPerft(state, p, 5, 193690690);
}

}  // namespace

// One iteration each, fixed here instead of chosen by the library.
BENCHMARK(BM_PerftStart6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftKiwipete5)->Unit(benchmark::kMillisecond)->Iterations(1);
