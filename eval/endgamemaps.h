// The endgame's attack maps: those of the full evaluation without x-rays,
// and with the square of each side's most advanced pawn per file.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// Fills attacks, the per-side unions, pawnFiles, queenSquare and
// mostAdvancedPawn. The x-ray sets are not built; the x-ray side totals are
// cleared so that no reader sees stale pressure.
void buildEndgameAttackMaps(const Position& p, EvalState& es);
