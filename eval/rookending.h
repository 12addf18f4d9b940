// The rook-ending evaluator: each side has exactly one rook and otherwise
// only its king and pawns.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// Score for the side to move, like evaluate.
int evaluateRookEnding(const Position& p, int alpha, int beta, EvalState& es);
