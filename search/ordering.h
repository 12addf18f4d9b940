// Move ordering: a score for every generated move of a node, and the pick
// of the best remaining move, one at a time, so that a node that cuts off
// early never sorts the rest of its list.
#pragma once
#include <cstdint>
#include "engine/move.h"
#include "search/searchcontext.h"

// Scores every entry of a node's move list for the side to move of p. lastTo is the to-square of the last move made (-1 after a
// null move or none), enemyKingSquare the opponent's king square; the
// excludedMove (already searched before generation) gets -32767, every
// other move at least -32766.
constexpr int32_t EXCLUDED_MOVE_SCORE = -32767;
void scoreMoves(const SearchContext& ctx, MoveList& list, const Position& p, int lastTo, int enemyKingSquare,
                Move excludedMove);

// Moves the best-scored entry from index on (the earliest of equal scores)
// to position index.
void pickNextMove(MoveList& list, int index);

// A cheap victim on a square that an enemy pawn guards: the capture loses
// the capturing piece for little (moverType and capturedType are piece
// types, code & 63).
bool cheapVictimGuardedByPawn(const Position& p, int moverType, int capturedType, int to, bool blackMover);
