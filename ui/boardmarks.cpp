/*
 * Computes what the board marks: the last move played, the legal target squares of a selected
 * piece, and a hint tied to the position it was made for. hintShownIn returns the hint only while
 * both the hash key and the ply count still match, so any move or edit hides it.
 */
#include "ui/boardmarks.h"

#include "engine/movegen.h"

Move lastMoveOf(const Position& p) {
    if (p.plyCount <= 0) return NULL_MOVE;
    Move m = p.moveHistory[p.plyCount - 1];
    // Only the low 12 bits are compared with NULL_MOVE, so a null move carrying extra bits also
    // counts as none.
    return (m & 4095) == NULL_MOVE ? NULL_MOVE : m;
}

uint64_t targetSquares(Position& p, int from) {
    if (from < 0 || from > 63) return 0;
    int code = p.board[from];
    if (!code || ((code & BLACK_BIT) != 0) != (p.sideToMove == BLACK)) return 0;
    MoveList moves;
    generateMoves(p, moves, false);
    uint64_t targets = 0;
    for (int i = 0; i < moves.count; i++) {
        Move m = moves.entries[i].move;
        if (moveFrom(m) == from) targets |= 1ULL << moveTo(m);
    }
    return targets;
}

Hint hintFor(const Position& p, Move m) {
    Hint h;
    h.move = m;
    h.key = p.hashKey;
    h.plies = p.plyCount;
    return h;
}

Move hintShownIn(const Hint& h, const Position& p) {
    if (h.move == NULL_MOVE || h.move == 0) return NULL_MOVE;
    return h.key == p.hashKey && h.plies == p.plyCount ? h.move : NULL_MOVE;
}
