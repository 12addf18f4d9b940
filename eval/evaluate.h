// The full evaluator: a score in centipawns for the side to move, with lazy
// exits around the window, a threat assessment that may end the evaluation
// early, and the positional terms.
#pragma once
#include "engine/position.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"

// Little material left: callers pick the endgame evaluator (White's plus
// Black's material below 9900); the search keeps it in its context.
constexpr int ENDGAME_MATERIAL = 9900;
inline bool inEndgamePhase(const Position& p) {
    return p.material[WHITE] + p.material[BLACK] < ENDGAME_MATERIAL;
}

// Every new game, before the board is set up: colour copies of the square
// tables and piece values (with a small random offset in random mode).
void initEvaluation();

// Fills es with what the evaluation computed; its maps stay readable after
// the call (attackMapsValid says whether they were built).
int evaluate(EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es);
// White's point of view, full window, for display and the "eval" command;
// the endgame evaluator when ec says the game is in its endgame phase.
int staticScore(EvalContext& ec, const Position& p);

// The opening-phase test; updateOutOfOpening stores it in ec.outOfOpening
// and is called whenever a position is set up and before each root search.
bool isOutOfOpening(const Position& p);
void updateOutOfOpening(EvalContext& ec, const Position& p);

// Terms of evaluate in White's point of view, for the tests.
struct BalanceTerms {
    int minorImbalance;
    int bishopPair;
    int blockedPawnColour;  // blocked white pawns on light squares minus dark
};
BalanceTerms balanceTerms(const Position& p);
// Refreshes ec.minorsDeveloped while the iteration depth is below 4.
int developmentTerm(EvalContext& ec, const Position& p);
int trappedBishopTerm(const Position& p);
int centrePawnTerm(const EvalContext& ec, const Position& p);
int scaleOppositeBishops(const Position& p, int score);
