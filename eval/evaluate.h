// The full evaluator: a score in centipawns for the side to move, with lazy
// exits around the window, a threat assessment that may end the evaluation
// early, and the positional terms.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

// Little material left: callers pick the endgame evaluator. Set by the
// search and the driver (White's plus Black's material below 9900).
extern bool endgamePhase;
constexpr int ENDGAME_MATERIAL = 9900;
inline bool inEndgamePhase(const Position& p) {
    return p.material[WHITE] + p.material[BLACK] < ENDGAME_MATERIAL;
}
// False while the game is still in its opening phase.
extern bool outOfOpening;
// Every minor piece had left its home square when last refreshed.
extern bool minorsDeveloped;

// Every new game, before the board is set up: colour copies of the square
// tables and piece values (with a small random offset in random mode).
void initEvaluation();

// Fills es with what the evaluation computed; its maps stay readable after
// the call (attackMapsValid says whether they were built).
int evaluate(const Position& p, int alpha, int beta, EvalState& es);
// White's point of view, full window, for display and the "eval" command.
int staticScore(const Position& p);

// The opening-phase test; updateOutOfOpening stores it in outOfOpening and
// is called whenever a position is set up and before each root search.
bool isOutOfOpening(const Position& p);
void updateOutOfOpening(const Position& p);

// Terms of evaluate in White's point of view, for the tests.
struct BalanceTerms {
    int minorImbalance;
    int bishopPair;
    int blockedPawnColour;  // blocked white pawns on light squares minus dark
};
BalanceTerms balanceTerms(const Position& p);
// Refreshes minorsDeveloped while iterationDepth is below 4.
int developmentTerm(const Position& p);
int trappedBishopTerm(const Position& p);
int centrePawnTerm(const Position& p);
int scaleOppositeBishops(const Position& p, int score);
