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
#include "search/ordertables.h"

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
        int start = moveList.count;
        generateMoves(p, moveList, true);
        for (int k = start; k < moveList.count; k++)
            if (moveCaptured(moveList.entries[k].move))
                list.push_back(Capture{i, moveFrom(moveList.entries[k].move), moveTo(moveList.entries[k].move)});
        moveList.count = start;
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

// Generation is done once; the benchmark scores each position's list as a
// node of the search does, with the exchange rules of a node near the root
// (searchPly 2) or deep in the tree (searchPly 6).
void BM_ScoreMoves(benchmark::State& state) {
    const std::vector<Position>& all = positions();
    std::vector<int> ends;
    static Position p;
    int count = 0;
    moveList.count = 0;
    for (const Position& q : all) {
        p = q;
        generateMoves(p, moveList, true);
        ends.push_back(moveList.count);
        if (moveList.count > MOVE_LIST_SIZE - 300) break;
    }
    count = moveList.count;
    clearOrderingTables();
    endgamePhase = false;
    int savedPly = searchPly;
    searchPly = (int)state.range(0);
    long sum = 0;
    for (auto _ : state) {
        int start = 0;
        for (int i = 0; i < (int)ends.size(); i++) {
            const Position& q = all[i];
            scoreMoves(start, ends[i], q, -1, q.kingSquare[q.sideToMove ^ 1], NULL_MOVE);
            sum += moveList.entries[start].score;
            start = ends[i];
        }
    }
    searchPly = savedPly;
    moveList.count = 0;
    benchmark::DoNotOptimize(sum);
    state.counters["lists"] = (double)ends.size();
    state.counters["moves/s"] = benchmark::Counter((double)count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ScoreMoves)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
