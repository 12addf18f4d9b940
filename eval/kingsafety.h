// King terms of the full evaluation, White's point of view.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// Pieces next to the enemy king: 5 per white piece on the black king's
// zone, minus 5 per black piece on the white king's zone.
int kingProximityTerm(const Position& p);
// A bishop on h3/h6 against a king castled on g1/g8 whose g-pawn has gone.
int castledKingBishopTerm(const Position& p);

// The items of one king's safety block, each in that king's own side's
// point of view (positive is good for the king's side). All but the check
// item stay 0 while the enemy has no queen; the box, wing, shelter and
// open-file items also need the king on one of its side's first three ranks.
struct KingSafetyItems {
    int check;     // -2 when the enemy attacks the king
    int castling;  // +50 once castled, else +20 while a right is kept
    int zone;      // minus the danger of the attacks on the king's zone
    int box;       // minus 4 per enemy piece in the box and for the queen's reach
    int wings;     // -8 per missing pawn on the wing's two outer files
    int shelter;   // own pieces and pawns on the squares in front
    int openFile;  // minus the box value per enemy rook, on a file without pawns
};

// Reads the attack maps in es, which must describe the position. enemyRooks
// is the rook count of the other side, as the rook terms found it.
KingSafetyItems kingSafetyItems(const Position& p, const EvalState& es, int side, int enemyRooks);
int kingSafetyTotal(const KingSafetyItems& items);

// The whole block for both kings, White's point of view: the white king's
// items minus the black king's.
int kingSafetyTerm(const Position& p, const EvalState& es, int whiteRooks, int blackRooks);
