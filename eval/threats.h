// The threat assessment that both evaluators make from the side to move's
// point of view: hanging pieces, the check, quick returns for attacks on
// the enemy's big pieces, and the full evaluator's multi-threat penalty.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// How an evaluator weighs the enemy's hanging pieces: the full evaluator
// counts a quarter of a piece's value and takes any gain, the endgame
// evaluator the whole value and only a gain above half a pawn.
struct ThreatWeights {
    int valueDivisor;
    int gainAbove;
};
constexpr ThreatWeights FULL_EVAL_THREATS = {4, 0};
constexpr ThreatWeights ENDGAME_THREATS = {1, 50};

// Fills the threat data of es from its attack maps: the hanging pieces of
// each side and whether the side to move is in check.
void findThreats(const Position& p, EvalState& es);

// The walk over the enemy's hanging pieces and the quick tests, after
// findThreats. Returns true when the assessment ends the evaluation, with
// the score in `score`; a hanging-piece return adds `positional` (the
// side to move's view of the terms so far). Otherwise `material` (the side
// to move's view) may have gained the bonus for a minor threat.
bool threatsDecide(const Position& p, const EvalState& es, ThreatWeights weights, int& material, int positional,
                   int& score);

// The full evaluator's penalty, 0 to 900, for two or more pieces of the
// side to move under threat at once.
int multiThreatPenalty(const Position& p, const EvalState& es);
