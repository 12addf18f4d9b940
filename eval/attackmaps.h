// Attack maps of the whole position, built once per full evaluation into the
// evaluation's record and read by the piece, pawn and king terms and, after
// the call, by the quiescence search.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// Every map of EvalState except the endgame's pawn fronts.
void buildAttackMaps(const Position& p, EvalState& es);
// Only the direct attacks: every piece's set, the per-side unions,
// pawnFiles and queenSquare; the x-ray sets are left as they were.
void buildDirectAttackMaps(const Position& p, EvalState& es);
// The x-ray sets and their unions, from the direct attacks already built.
void buildXrayMaps(const Position& p, EvalState& es);
