// Perft speed: generation, make, check test and unmake, one thread.
#include <benchmark/benchmark.h>

#include "engine/bitboard.h"
#include "engine/perft.h"
#include "engine/position.h"

namespace {

// Board text is read here by placement, without the notation layer, so the
// benchmark measures the engine alone.
void setUpKiwipete(Position& p) {
    static const char* const rows[8] = {"R...K..R", "PPPBBPPP", "..N..Q.p", ".p..P...",
                                        "...PN...", "bn..pnp.", "p.ppqpb.", "r...k..r"};
    setUpPosition(p, false);
    for (int rank = 0; rank < 8; rank++) {
        for (int file = 0; file < 8; file++) {
            char c = rows[rank][file];
            if (c == '.') continue;
            int sq = rank * 8 + file;
            uint8_t type = 0;
            switch (c | 32) {
            case 'p': type = PAWN; break;
            case 'n': type = KNIGHT; break;
            case 'b': type = BISHOP; break;
            case 'r': type = ROOK; break;
            case 'q': type = QUEEN; break;
            case 'k': type = KING; break;
            }
            bool black = c >= 'a';
            p.board[sq] = black ? type | BLACK_BIT : type;
            if (black)
                addBlackPiece(p, sq);
            else
                addWhitePiece(p, sq);
        }
    }
    p.castling = WHITE_KINGSIDE | WHITE_QUEENSIDE | BLACK_KINGSIDE | BLACK_QUEENSIDE;
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

void runPerft(benchmark::State& state, Position& p, int depth, uint64_t expected) {
    for (auto _ : state) {
        perftCount = 0;
        perft(p, depth);
        if (perftCount != expected) state.SkipWithError("wrong leaf count");
    }
    state.counters["leaves/s"] =
        benchmark::Counter((double)expected, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PerftStart6(benchmark::State& state) {
    initTables();
    static Position p;
    setUpPosition(p, true);
    runPerft(state, p, 6, 119060324);
}

void BM_PerftKiwipete5(benchmark::State& state) {
    initTables();
    static Position p;
    setUpKiwipete(p);
    runPerft(state, p, 5, 193690690);
}

}  // namespace

BENCHMARK(BM_PerftStart6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PerftKiwipete5)->Unit(benchmark::kMillisecond)->Iterations(1);
