// Pawn terms: the pawn-structure score with its hash table, and the two
// terms that need the attack maps.
#pragma once
#include <cstdint>
#include "engine/position.h"
#include "eval/evalstate.h"

constexpr int PAWN_HASH_SIZE = 274567;

struct PawnHashEntry {
    Bitboard white;
    Bitboard black;
    int32_t score;
};

// Never cleared: the score depends on the two pawn sets alone. An all-zero
// entry is the position without pawns, whose score is 0.
extern PawnHashEntry pawnHash[PAWN_HASH_SIZE];

int pawnHashIndex(Bitboard white, Bitboard black);
// The structure score (White's point of view) computed from scratch.
int computePawnStructure(Bitboard white, Bitboard black);
// The same through the hash table.
int pawnStructureScore(const Position& p);

// Read the attack maps of p in es. White's point of view.
int attackedPawnsTerm(const Position& p, const EvalState& es);
int freeSeventhPawnTerm(const Position& p, const EvalState& es, bool sideToMoveInCheck);
