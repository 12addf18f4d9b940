// Speed of the exchange evaluation over every capture, and of scoring whole
// move lists, in varied positions taken from random games.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_positions.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "eval/evaluate.h"
#include "search/exchange.h"
#include "search/ordering.h"
#include "search/searchcontext.h"

namespace {

// The benchmark's positions, made once.
const std::vector<Position>& positions() {
    static std::vector<Position> list;
    if (!list.empty()) return list;
    pieceValue = defaultPieceValue;
    list = randomGamePositions(4242);
    return list;
}

struct Capture {
    int position;
    int from;
    int to;
};

// Every capture of every position (pseudo-legal, as the search scores them).
const std::vector<Capture>& captures() {
    static std::vector<Capture> list;
    if (!list.empty()) return list;
    const std::vector<Position>& all = positions();
    static Position p;
    for (int i = 0; i < (int)all.size(); i++) {
        p = all[i];
        MoveList pseudo;
        generateMoves(p, pseudo, true);
        for (int k = 0; k < pseudo.count; k++)
            if (moveCaptured(pseudo.entries[k].move))
                list.push_back(Capture{i, moveFrom(pseudo.entries[k].move), moveTo(pseudo.entries[k].move)});
    }
    return list;
}

void BM_StaticExchange(benchmark::State& state) {
    const std::vector<Position>& all = positions();
    const std::vector<Capture>& list = captures();
    long sum = 0;
    for (auto _ : state)
        for (const Capture& c : list) sum += staticExchange(all[c.position], c.from, c.to);
    benchmark::DoNotOptimize(sum);
    state.counters["captures"] = (double)list.size();
    state.counters["exchanges/s"] = benchmark::Counter((double)list.size(), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StaticExchange)->Unit(benchmark::kMillisecond);

// Lists are generated until they hold this many moves between them.
constexpr int SCORED_MOVES = 7700;

// Generation is done once; the benchmark scores each position's list as a
// node of the search does, with the exchange rules of a node near the root
// (ply 2) or deep in the tree (ply 6).
void BM_ScoreMoves(benchmark::State& state) {
    const std::vector<Position>& all = positions();
    std::vector<MoveList> lists;
    static Position p;
    int count = 0;
    for (const Position& q : all) {
        p = q;
        lists.emplace_back();
        generateMoves(p, lists.back(), true);
        count += lists.back().count;
        if (count > SCORED_MOVES) break;
    }
    SearchLimits limits;
    SearchContext ctx(limits);
    ctx.ply = (int)state.range(0);
    long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < (int)lists.size(); i++) {
            const Position& q = all[i];
            scoreMoves(ctx, lists[i], q, -1, q.kingSquare[q.sideToMove ^ 1], NULL_MOVE);
            sum += lists[i].entries[0].score;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["lists"] = (double)lists.size();
    state.counters["moves/s"] = benchmark::Counter((double)count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScoreMoves)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
