// Speed of the full evaluator over a fixed set of varied positions taken
// from random games, with the full window (no lazy exit).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/bitboard.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaltables.h"
#include "eval/evaluate.h"
#include "eval/pieces.h"
#include "platform/mode.h"

namespace {

// Every third position of 120 random games of up to 100 half-moves, the same
// on every run.
const std::vector<Position>& positions() {
    static std::vector<Position> list;
    if (!list.empty()) return list;
    if (bitMask[63] == 0) initTables();
    initEvaluationTables();
    randomMode = false;
    initEvaluation();
    std::mt19937 random(12345);
    static Position p;
    for (int game = 0; game < 120; game++) {
        setUpPosition(p, true);
        for (int ply = 0; ply < 100; ply++) {
            if (ply % 3 == 2) list.push_back(p);
            int start = moveList.count;
            generateMoves(p, moveList, false);
            int n = moveList.count - start;
            moveList.count = start;
            if (n == 0) break;
            makeMove(p, moveList.entries[start + (int)(random() % (unsigned)n)].move);
        }
    }
    return list;
}

void BM_EvalFull(benchmark::State& state) {
    const std::vector<Position>& list = positions();
    long sum = 0;
    for (auto _ : state) {
        for (const Position& p : list) {
            updateOutOfOpening(p);
            sum += evaluate(p, -32767, 32767);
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
    for (auto _ : state) {
        for (const Position& p : list) {
            buildAttackMaps(p);
            benchmark::DoNotOptimize(allAttackMap[WHITE]);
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
    for (auto _ : state) {
        for (const Position& p : list) {
            buildAttackMaps(p);
            PieceTerms t;
            computePieceTerms(p, 0, t);
            sum += pieceTermsTotal(t);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["positions/s"] =
        benchmark::Counter((double)list.size(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EvalMapsAndPieceTerms)->Unit(benchmark::kMillisecond);

}  // namespace
