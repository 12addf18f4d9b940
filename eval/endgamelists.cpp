/*
 * Holds the endgame king table and the passed-pawn bases, fills square lists of each piece type
 * per colour from the position's bitboards, and measures king distance in king moves.
 */
#include "eval/endgamelists.h"

#include <cstdlib>

const int endgameKingTable[64] = {
    -30, -20, -15, -15, -15, -15, -20, -30,
    -20, -10,  -5,  -5,  -5,  -5, -10, -20,
    -15,  -5,  10,  15,  15,  10,  -5, -15,
    -15,  -5,  15,  20,  20,  15,  -5, -15,
    -15,  -5,  15,  20,  20,  15,  -5, -15,
    -15,  -5,  10,  15,  15,  10,  -5, -15,
    -20, -10,  -5,  -5,  -5,  -5, -10, -20,
    -30, -20, -15, -15, -15, -15, -20, -30};

const int passedPawnBase[8] = {0, 0, 1, 5, 11, 30, 60, 0};

namespace {

void fillList(Bitboard set, SquareList& list) {
    list.count = 0;
    // Each pass drops the lowest set bit, so the list gets one entry per piece; count restarts at
    // 0, so a reused list is overwritten.
    for (; set; set &= set - 1) list.square[list.count++] = (uint8_t)bitScan(set);
}

}  // namespace

void buildEndgamePieceLists(const Position& p, EndgamePieceLists& lists) {
    for (int c = 0; c < 2; c++) {
        fillList(p.queens[c], lists.queens[c]);
        fillList(p.rooks[c], lists.rooks[c]);
        fillList(p.bishops[c], lists.bishops[c]);
        fillList(p.knights[c], lists.knights[c]);
        fillList(p.pawns[c], lists.pawns[c]);
    }
}

// The larger of the file and rank gaps, e.g. a1 (0) to c4 (26): the file gap is 2 and the rank gap
// is 3, so 3 king moves.
int kingDistance(int a, int b) {
    int df = std::abs((a & 7) - (b & 7));
    int dr = std::abs((a >> 3) - (b >> 3));
    return df > dr ? df : dr;
}
