/*
 * Runs a fixed benchmark: each built-in FEN position is loaded and searched to one given depth
 * with a given thread count. Per position it prints the score and node count, then the total
 * nodes, elapsed milliseconds and nodes per second. Two parsers check the depth and thread
 * arguments, returning 0 for a refused value. A transposition table is allocated for the run and
 * freed at its end. The table and the ordering tables are cleared before every position.
 */
#include "app/benchcommand.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/position.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "engine/mode.h"
#include "platform/platform.h"
#include "protocol/winboardreport.h"
#include "search/depthsearch.h"
#include "search/ordertables.h"
#include "search/engine.h"
#include "search/transposition.h"

namespace {

// Table size for the run, converted to entries before allocation.
constexpr int BENCH_HASH_MB = 16;
// Upper bound that parseBenchDepth accepts.
constexpr int MAX_BENCH_DEPTH = 35;
// No clock stops a bench search.
constexpr float UNLIMITED_TIME = 1e9f;

// Openings, middlegames with both kings castled or not, sharp tactics,
// endings with pieces and pure pawn and rook endings.
const char* const benchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 1 5",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/2N1PN2/PP1QBPPP/R3KB1R w KQ - 0 9",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 14",
    "2r3k1/pp3ppp/2n1b3/3p4/3P4/2PB1N2/P4PPP/4R1K1 w - - 0 20",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "3r1rk1/p4ppp/1qp1b3/2p1P3/2Pn1P2/3B4/PP1Q2PP/R4R1K b - - 0 20",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BP2N1P/PP1N1PP1/R1BQR1K1 w - - 0 13",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1",
    "r1b1kb1r/pp1n1ppp/2q5/2p1p3/3pP3/3P1N2/PPP2PPP/RNBQKB1R w KQkq - 0 8",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/8/4k3/8/2p5/8/B2K4/8 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/4k3/8/8/3PK3/8 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PKP/r7 w - - 0 40",
    "8/8/3k4/3p4/3P4/3K4/8/8 b - - 0 1",
    "8/1p4k1/p1p3p1/P1P2p1p/1P3P1P/6P1/5K2/8 w - - 0 40",
    "6k1/4Rppp/8/8/8/8/5PPP/6K1 w - - 0 1",
    "r5k1/5ppp/8/8/8/8/5PPP/1R4K1 w - - 0 30",
    "4r1k1/pp3ppp/2p5/3b4/3P4/2N5/PP3PPP/4R1K1 w - - 0 25",
    "3q2k1/pb3p2/1p4pp/3pN3/3P4/1P3Q1P/P4PP1/6K1 w - - 0 30",
};
// Derived from the array, so adding or removing a FEN needs no other change.
constexpr int BENCH_POSITION_COUNT = (int)(sizeof benchPositions / sizeof benchPositions[0]);

// The whole text as a number from 1 to most; 0 for anything else.
int parseCount(const char* text, long most) {
    // strtol leaves end at the first unread character, which lets trailing text be detected.
    char* end = nullptr;
    long n = strtol(text, &end, 10);
    // Rejects empty text, trailing characters, and values out of range. With most 35, "12x" stops
    // at 'x' and "40" is too large, so both return 0. Valid results start at 1, so 0 can stand for
    // an error.
    if (end == text || *end != '\0' || n < 1 || n > most) return 0;
    return (int)n;
}

}  // namespace

int parseBenchDepth(const char* text) { return parseCount(text, MAX_BENCH_DEPTH); }

int parseBenchThreads(const char* text) { return parseCount(text, MAX_SEARCH_THREADS); }

int runBenchCommand(int depth, int threads) {
    randomMode = false;
    windowMode = false;
    // Remarks (the table's size, a position the reader doubts) are printed
    // as in engine mode; the thinking is not.
    reporter = winboardReporter();
    reporter.thinking = nullptr;
    hashSizeEntries = BENCH_HASH_MB * HASH_ENTRIES_PER_MB;
    hashAllocate();
    SearchLimits limits;
    limits.timeLimit = UNLIMITED_TIME;
    auto context = std::make_unique<SearchContext>(limits);
    auto team = std::make_unique<SearchTeam>();
    auto game = std::make_unique<Game>();
    analyzeMode = false;

    long long totalNodes = 0;
    uint32_t start = tickCount();
    for (int i = 0; i < BENCH_POSITION_COUNT; i++) {
        initEvaluation();
        const char* message = loadPosition(*game, benchPositions[i], true);
        // A non-empty message means the FEN was refused. That position is reported, skipped, and
        // adds no nodes.
        if (*message) {
            printf("Position %d: %s\n", i + 1, message);
            continue;
        }
        // Clearing before each search makes a position's node count independent of the positions
        // searched before it.
        hashClear();
        clearOrderingTables(*context);
        clearTeamOrdering(*team);
        DepthSearchResult r = searchToDepth(*context, game->position, depth, *team, threads);
        totalNodes += r.nodes;
        printf("Position %2d: score %6d, nodes %10lld\n", i + 1, r.score, r.nodes);
    }
    // Unsigned subtraction still gives the right interval if tickCount wraps between the two
    // reads.
    uint32_t elapsed = tickCount() - start;
    // For example, 5,000,000 nodes in 2,000 ms gives 2,500,000. A zero interval prints 0 instead
    // of dividing by zero.
    long long nps = elapsed ? totalNodes * 1000 / elapsed : 0;
    // The total node count is repeated alone as the last line.
    printf("Nodes: %lld\nTime: %u ms\nNodes per second: %lld\n%lld\n", totalNodes, elapsed, nps, totalNodes);
    fflush(stdout);
    hashFree();
    return 0;
}
