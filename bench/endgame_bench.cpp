// Speed of the endgame evaluator over a fixed set of endings with pieces
// (none of them handed on to the pawn- or rook-ending evaluators), with the
// full window, and over the few that take the recursive call.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "engine/makemove.h"
#include "engine/mode.h"
#include "engine/position.h"
#include "eval/endgame.h"
#include "eval/evalcontext.h"
#include "eval/evaluate.h"
#include "notation/fen.h"

namespace {

const char* const endings[] = {
    "7k/8/8/8/3K4/2N5/8/8 w - - 0 1",
    "k7/8/8/8/8/2K5/8/7R w - - 0 1",
    "7r/5pp1/5k2/8/8/3K4/8/R1B5 w - - 0 1",
    "7r/5ppp/5k2/8/8/3K4/8/R1B5 b - - 0 1",
    "4k3/8/8/2b5/1p6/5B2/8/4K3 w - - 0 1",
    "8/8/5PP1/8/8/2K5/k7/1r6 w - - 0 1",
    "2r3k1/5pp1/p3b3/1p6/3N4/1P3P2/P4KPP/2R5 w - - 0 1",
    "8/5pk1/6p1/3q4/8/5QP1/5PK1/8 b - - 0 1",
    "6k1/pp3ppp/2n5/8/8/2B5/PP3PPP/6K1 w - - 0 1",
    "3r2k1/pp3ppp/8/8/8/8/PP1R1PPP/4R1K1 w - - 0 1",
    "8/2k5/3p4/1P1P4/2K5/8/4B3/8 w - - 0 1",
    "5k2/8/3n4/8/2B5/8/5PPP/6K1 b - - 0 1",
};

const char* const recursive[] = {
    "7k/8/p7/8/3K4/8/8/2B5 w - - 0 1",
    "7k/8/p7/8/3K4/8/8/2B5 b - - 0 1",
    "8/8/8/4k3/8/1n6/1P6/1K6 w - - 0 1",
};

std::vector<Position> setUp(const char* const* fens, size_t count) {
    randomMode = false;
    initEvaluation();
    std::vector<Position> list(count);
    for (size_t i = 0; i < count; i++) {
        setUpPosition(list[i], false);
        readFenBoard(list[i], fens[i]);
        const char* fields = fens[i];
        while (*fields && *fields != ' ') fields++;
        readFenFields(list[i], fields, false);
    }
    return list;
}

// The positions scored as nodes at the given search ply.
void run(benchmark::State& state, const std::vector<Position>& list, int ply) {
    static EvalContext ec;
    ec.ply = ply;
    long sum = 0;
    EvalState es;
    for (auto _ : state) {
        for (const Position& p : list) sum += evaluateEndgame(ec, p, -32767, 32767, es);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)list.size());
}

void BM_EvalEndgame(benchmark::State& state) {
    static const std::vector<Position> list = setUp(endings, std::size(endings));
    run(state, list, 0);
}
BENCHMARK(BM_EvalEndgame);

void BM_EvalEndgameRecursive(benchmark::State& state) {
    static const std::vector<Position> list = setUp(recursive, std::size(recursive));
    run(state, list, 2);
}
BENCHMARK(BM_EvalEndgameRecursive);

}  // namespace
