// The search's one door to the endgame tablebases: whether a probe is worth
// making here, and the probe with its score for the side to move.
#pragma once
#include "engine/position.h"

// Tablebases were registered and cover this few pieces.
bool tablebaseProbeAllowed(const Position& p);
// True with the score (side to move's view, mate scores relative to the
// node) when the registered tablebases know the position.
bool probeTablebase(const Position& p, int& score);
