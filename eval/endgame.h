// The endgame evaluator: elementary endings, drawn material constellations,
// the mating drive against a bare king, passed pawns by rank and king
// distance, and piece terms tuned for few pieces. Pure pawn endings and
// single-rook endings go to their own evaluators.
#pragma once
#include "engine/position.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"

// Like evaluate: es holds the endgame attack maps of p afterwards, or
// attackMapsValid is false.
int evaluateEndgame(const EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es);

// Terms of evaluateEndgame in White's point of view, for the tests. Those
// given es read the endgame attack maps of p there.
// The bare king driven to its nearest corner (the side with one piece is
// the bare one; Black when both have one).
int matingDriveTerm(const Position& p);
// The pawn terms, with the bonus of passed pawns their own king escorts.
int endgamePawnTerms(const Position& p);
// Knights, bishops, rooks and queens of both sides; blockedPawnColour is the
// count of blocked white pawns on light squares minus those on dark ones,
// passedPawnSquare the leading passed pawn or -1.
int endgamePieceTerms(const Position& p, const EvalState& es, int blockedPawnColour, int passedPawnSquare);
int endgameKingTerms(const Position& p);
// The most advanced passed pawn of either side when rooks are on the board,
// -1 when there is none or no rook is on the board.
int leadingPassedPawn(const Position& p, const EvalState& es);
