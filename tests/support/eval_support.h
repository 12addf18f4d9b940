// Helpers for the evaluation tests: table set-up, positions from FEN text,
// colour-mirrored copies and positions from random games.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include "engine/position.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"
#include "eval/kingsafety.h"

// The record the tests' evaluator calls fill and their assertions read.
extern EvalState evalState;
// The evaluation context of the tests' evaluator calls: outside a search
// (ply and iteration depth 0), its pawn hash kept across tests.
extern EvalContext evalContext;

// Builds the engine and evaluation tables once, turns random mode off and
// starts a new game's evaluation state (default piece values).
void prepareEvaluation();

// Sets up p from FEN text with the given plyCount and refreshes
// evalContext.outOfOpening (and evalState's copy) for it.
void setUpEvalPosition(Position& p, const char* fen, int plyCount = 30);

// Gives the move to side, keeping the key in step (the evaluators check the
// whole position in debug builds).
void giveMove(Position& p, int side);

// Ranks mirrored, colours swapped, side to move, castling rights and the
// en-passant square mirrored; plyCount kept.
void mirrorPosition(const Position& in, Position& out);
Bitboard mirrorBitboard(Bitboard b);

// Plays random legal games of at most `maxPlies` half-moves, gamesPerStart
// from each of the shared test positions (fixed seed), and calls visit on
// every position reached.
void forEachRandomPosition(int gamesPerStart, int maxPlies, unsigned seed,
                           const std::function<void(Position&)>& visit);

// The seven king-safety items compared one by one; a failure names each
// item that differs.
testing::AssertionResult sameKingSafetyItems(const KingSafetyItems& got, const KingSafetyItems& want);
