// The endgame's attack maps: those of the full evaluation without x-rays,
// and with the square of each side's most advanced pawn per file.
#pragma once
#include "engine/position.h"

// Per file: White's highest pawn square, Black's lowest; 0 when none.
extern int mostAdvancedPawn[2][8];

// Fills attacks, the per-side unions, pawnFiles and queenSquare of
// eval/attackmaps.h and mostAdvancedPawn. The x-ray sets are not built;
// the x-ray side totals are cleared so that no reader sees stale pressure.
void buildEndgameAttackMaps(const Position& p);
