// King terms of the full evaluation, White's point of view.
#pragma once
#include "engine/position.h"

// Pieces next to the enemy king: 5 per white piece on the black king's
// zone, minus 5 per black piece on the white king's zone.
int kingProximityTerm(const Position& p);
// A bishop on h3/h6 against a king castled on g1/g8 whose g-pawn has gone.
int castledKingBishopTerm(const Position& p);
