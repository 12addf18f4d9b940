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
    bool bulk;
};

// The pieces of the side to move that alone stand between their king and
// an enemy slider on its line.
Bitboard pinnedPieces(const Position& p, int us, int king) {
    int them = 1 - us;
    Bitboard own = us == WHITE ? p.whitePieces : p.blackPieces;
    Bitboard sliders = (rookRays[king] & (p.rooks[them] | p.queens[them])) |
                       (bishopRays[king] & (p.bishops[them] | p.queens[them]));
    Bitboard pinned = 0;
    for (; sliders; sliders &= sliders - 1) {
        Bitboard inBetween = between[king][bitScan(sliders)] & p.occupied;
        if (inBetween && !(inBetween & (inBetween - 1))) pinned |= inBetween & own;
    }
    return pinned;
}

bool legalByMaking(Position& p, Move m) {
    uint32_t undo = makeMove(p, m);
    bool illegal = p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
    unmakeMove(p, m, undo);
    return !illegal;
}

void perftNode(Position& p, int depth, PerftRun& run) {
    if (perftStopRequested && ++run.nodesSincePoll >= PERFT_POLL_INTERVAL) {
        run.nodesSincePoll = 0;
        run.stopped = perftStopRequested();
    }
    if (run.stopped) return;
    if (depth <= 1 && run.bulk) {
        perftCount += countLegalMoves(p);
        return;
    }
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

int countLegalMoves(Position& p) {
    MoveList moves;
    generateMoves(p, moves, true);
    int us = p.sideToMove;
    int king = p.kingSquare[us];
    // A hand-made board without one king of the side on its square, or a
    // king in check, is left to the make-and-test path.
    bool oneKing = king >= 0 && king < 64 && p.kings[us] == bitMask[king];
    if (!oneKing || (us == WHITE ? whiteInCheck(p) : blackInCheck(p))) {
        int legal = 0;
        for (int i = 0; i < moves.count; i++) legal += legalByMaking(p, moves.entries[i].move);
        return legal;
    }
    // Out of check the generator's king steps are all safe (no slider looks
    // through the king); another piece may leave only its pin line, and en
    // passant, which takes two pieces off one rank, is made and tested.
    Bitboard pinned = pinnedPieces(p, us, king);
    int legal = 0;
    for (int i = 0; i < moves.count; i++) {
        Move m = moves.entries[i].move;
        int from = moveFrom(m), to = moveTo(m);
        if (moveIsEnPassant(m))
            legal += legalByMaking(p, m);
        else if (!(pinned & bitMask[from]))
            legal++;
        else
            legal += (between[king][to] & bitMask[from]) || (between[king][from] & bitMask[to]);
    }
    return legal;
}

bool perft(Position& p, int depth, PerftCounting counting) {
    // Every level adds one history entry; a depth the histories cannot hold
    // could never finish anyway, so it is cut to the room that is left.
    int room = HISTORY_SIZE - p.plyCount;
    if (room < 1) return true;
    PerftRun run{0, false, counting == PERFT_BULK};
    perftNode(p, depth < room ? depth : room, run);
    return !run.stopped;
}

void perftReport(char* out, size_t size, uint64_t count, double seconds) {
    if (size == 0) return;
    snprintf(out, size, "%llu moves, t = %5.3f", (unsigned long long)count, seconds);
}
