// What the endgame evaluators share: piece lists rebuilt at every call,
// the king distance, the endgame king table and the passed-pawn base values.
#pragma once
#include <cstdint>
#include "engine/position.h"

// Squares of one piece type of one side in ascending order. Room for every
// square, so that no hand-made board can overflow it.
struct SquareList {
    int count;
    uint8_t square[64];
};

// Indexed by colour. The first white pawn is White's least advanced one,
// the first black pawn Black's most advanced one.
struct EndgamePieceLists {
    SquareList queens[2];
    SquareList rooks[2];
    SquareList bishops[2];
    SquareList knights[2];
    SquareList pawns[2];
};

void buildEndgamePieceLists(const Position& p, EndgamePieceLists& lists);

// The larger of the file and rank differences.
int kingDistance(int a, int b);

// King placement for both kings in the endgame (symmetric), rank 1 first.
extern const int endgameKingTable[64];

// Passed-pawn base value by rank index from the pawn's own side
// (White: rank index, Black: 7 - rank index).
extern const int passedPawnBase[8];
