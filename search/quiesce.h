// The quiescence search: below the main search's horizon the side to move
// stands on the static evaluation or tries captures and queen promotions
// until the position is quiet.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"
#include "search/searchcontext.h"

// Captures scored at or below this are never searched.
constexpr int HOPELESS_CAPTURE = -150;
// Twenty plies of captures below the horizon end the recursion.
constexpr int QUIESCE_DEPTH_FLOOR = -160;

// depth (eighths of a ply) is 0 or below and falls by 8 per capture.
// Counts no nodes, checks no clock; returns 0 once the stop signal is set.
int quiesce(SearchContext& ctx, Position& p, int depth, int alpha, int beta);

// The static score of one capture or promotion of the side to move, by
// which the quiescence search orders and prunes its moves; es holds what
// the evaluator left for p.
int quiescenceCaptureScore(Position& p, Move m, const EvalState& es);
