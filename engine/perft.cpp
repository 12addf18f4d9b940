#include "engine/perft.h"

#include <cstdio>

#include "engine/makemove.h"
#include "engine/movegen.h"

uint64_t perftCount = 0;

namespace {

void perftNode(Position& p, int depth) {
    int start = moveList.count;
    generateMoves(p, moveList, true);
    int end = moveList.count;
    for (int i = start; i < end; i++) {
        Move m = moveList.entries[i].move;
        uint32_t undo = makeMove(p, m);
        bool illegal = p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
        if (!illegal) {
            if (depth > 1)
                perftNode(p, depth - 1);
            else
                perftCount++;
        }
        unmakeMove(p, m, undo);
    }
    moveList.count = start;
}

}  // namespace

void perft(Position& p, int depth) {
    // Every level adds one history entry; a depth the histories cannot hold
    // could never finish anyway, so it is cut to the room that is left.
    int room = HISTORY_SIZE - p.plyCount;
    if (room < 1) return;
    perftNode(p, depth < room ? depth : room);
}

void perftReport(char* out, size_t size, uint64_t count, double seconds) {
    if (size == 0) return;
    snprintf(out, size, "%llu moves, t = %5.3f", (unsigned long long)count, seconds);
}
