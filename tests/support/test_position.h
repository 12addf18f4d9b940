// Test helpers: a small board-text reader for setting up test positions
// through the placement operations, and coordinate moves for scripted games.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "engine/move.h"

// Sets up p from board text in the usual six-field form (placement, side,
// castling, en passant, half-move clock, move number). Test input only: it
// assumes well-formed text. The en-passant square is kept only when a pawn
// can take, as the game does after a double step.
void setUpTestPosition(Position& p, const char* text);

// The legal move of p written as "e2e4" or "e7e8q"; NULL_MOVE if there is none.
Move testMove(Position& p, const char* text);

// Plays the blank-separated coordinate moves into the game record of p with
// playGameMove ("0000" is the null move); fails the running test on a move
// that is not legal.
void playTestMoves(Position& p, const char* moves);

// The positions used by the perft tests and the random walks.
extern const char* const startPositionText;
extern const char* const testPositionTexts[];
extern const int testPositionCount;

// Visits every position of random legal games (made with makeMove, not
// recorded as game moves), starting in turn from each test position. The
// visitor may make and unmake moves but must leave the position as it was.
void walkRandomGames(uint32_t seed, int gamesPerStart, int plies, void (*visit)(Position&, void*), void* context);

// Equal as records: every field, and the histories up to plyCount.
testing::AssertionResult samePosition(const Position& a, const Position& b);

// Rebuilds bitboards, counts, king squares, material and key from the board.
void rebuildFromBoard(Position& p);

// The bitboards, counts, king squares and material agree with the board,
// and the hash key with its definition.
testing::AssertionResult consistentPosition(const Position& p);

// FNV-1a over a block of bytes: compares tables with contents recorded from
// an earlier build.
uint64_t bytesChecksum(const void* data, size_t size);
