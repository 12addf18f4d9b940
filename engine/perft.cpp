#include "engine/perft.h"

#include <cstdio>

#include "engine/makemove.h"
#include "engine/movegen.h"

uint64_t perftCount = 0;
bool (*perftStopRequested)() = nullptr;

namespace {

// Inner nodes between two questions to perftStopRequested: often enough to
// answer within a fraction of a second, rarely enough to cost nothing.
constexpr uint32_t PERFT_POLL_INTERVAL = 4096;

struct PerftRun {
    uint32_t nodesSincePoll;
    bool stopped;
};

void perftNode(Position& p, int depth, PerftRun& run) {
    if (perftStopRequested && ++run.nodesSincePoll >= PERFT_POLL_INTERVAL) {
        run.nodesSincePoll = 0;
        run.stopped = perftStopRequested();
    }
    if (run.stopped) return;
    MoveList moves;
    generateMoves(p, moves, true);
    for (int i = 0; i < moves.count && !run.stopped; i++) {
        Move m = moves.entries[i].move;
        uint32_t undo = makeMove(p, m);
        bool illegal = p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
        if (!illegal) {
            if (depth > 1)
                perftNode(p, depth - 1, run);
            else
                perftCount++;
        }
        unmakeMove(p, m, undo);
    }
}

}  // namespace

bool perft(Position& p, int depth) {
    // Every level adds one history entry; a depth the histories cannot hold
    // could never finish anyway, so it is cut to the room that is left.
    int room = HISTORY_SIZE - p.plyCount;
    if (room < 1) return true;
    PerftRun run{0, false};
    perftNode(p, depth < room ? depth : room, run);
    return !run.stopped;
}

void perftReport(char* out, size_t size, uint64_t count, double seconds) {
    if (size == 0) return;
    snprintf(out, size, "%llu moves, t = %5.3f", (unsigned long long)count, seconds);
}
