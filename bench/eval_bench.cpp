// Speed of the full evaluator over a fixed set of varied positions taken
// from random games, with the full window (no lazy exit).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_positions.h"
#include "engine/mode.h"
#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evalcontext.h"
#include "eval/evaluate.h"
#include "eval/pieces.h"

namespace {

// Outside a search: ply and iteration depth 0.
EvalContext evalContext;

// The benchmark's positions, made once.
const std::vector<Position>& positions() {
    static std::vector<Position> list;
    if (!list.empty()) return list;
    randomMode = false;
    initEvaluation();
    list = randomGamePositions(12345);
    return list;
}

void BM_EvalFull(benchmark::State& state) {
    const std::vector<Position>& list = positions();
    long sum = 0;
    EvalState es;
    for (auto _ : state) {
        for (const Position& p : list) {
            updateOutOfOpening(evalContext, p);
            sum += evaluate(evalContext, p, -32767, 32767, es);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)list.size());
    state.counters["positions"] = (double)list.size();
    state.counters["evals/s"] =
        benchmark::Counter((double)list.size(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvalFull)->Unit(benchmark::kMillisecond);

// The attack maps alone, built once per evaluation and shared by all terms.
void BM_EvalAttackMaps(benchmark::State& state) {
    const std::vector<Position>& list = positions();
    EvalState es;
    for (auto _ : state) {
        for (const Position& p : list) {
            buildAttackMaps(p, es);
            benchmark::DoNotOptimize(es.allAttackMap[WHITE]);
        }
    }
    state.counters["maps/s"] =
        benchmark::Counter((double)list.size(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvalAttackMaps)->Unit(benchmark::kMillisecond);

// Maps and every piece term for every position, as on the full path.
void BM_EvalMapsAndPieceTerms(benchmark::State& state) {
    const std::vector<Position>& list = positions();
    long sum = 0;
    EvalState es;
    for (auto _ : state) {
        for (const Position& p : list) {
            buildAttackMaps(p, es);
            PieceTerms t;
            computePieceTerms(p, es, 0, t);
            sum += pieceTermsTotal(t);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["positions/s"] =
        benchmark::Counter((double)list.size(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvalMapsAndPieceTerms)->Unit(benchmark::kMillisecond);

}  // namespace
