// Pawn terms: the pawn-structure score with its hash table, and the two
// terms that need the attack maps.
#pragma once
#include <cstdint>
#include "engine/position.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"

// The pawn hash (in the evaluation context) is indexed by the two pawn sets.
int pawnHashIndex(Bitboard white, Bitboard black);
// The structure score (White's point of view) computed from scratch.
int computePawnStructure(Bitboard white, Bitboard black);
// The same through the hash table.
int pawnStructureScore(EvalContext& ec, const Position& p);

// Read the attack maps of p in es. White's point of view.
int attackedPawnsTerm(const Position& p, const EvalState& es);
int freeSeventhPawnTerm(const Position& p, const EvalState& es, bool sideToMoveInCheck);
