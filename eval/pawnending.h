// The pawn-ending evaluator: positions where both sides have only their
// king and pawns. Exact enough in king and pawn against king to say won,
// drawn or "cannot tell"; otherwise races, pawn span, opposition and pawns.
#pragma once
#include "engine/position.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"

// Returned by kingPawnVersusKing when the rule cannot tell.
constexpr int KPK_UNKNOWN = 123456789;

// Score for the side to move, like evaluate.
int evaluatePawnEnding(const EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es);

// King and pawn against king, squares in White's orientation (the pawn
// moves up; callers rotate a black pawn's case by 63 - square). Returns a
// score for the pawn's side (a win is shorter by the search ply), or
// KPK_UNKNOWN.
int kingPawnVersusKing(int attackingKing, int defendingKing, int pawn, bool defenderToMove, int ply);
