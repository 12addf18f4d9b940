// Test helpers: a small board-text reader for setting up test positions
// through the placement operations, and coordinate moves for scripted games.
#pragma once
#include "engine/move.h"

// Sets up p from board text in the usual six-field form (placement, side,
// castling, en passant, half-move clock, move number). Test input only: it
// assumes well-formed text. The en-passant square is kept only when a pawn
// can take, as the game does after a double step.
void setUpTestPosition(Position& p, const char* text);

// The legal move of p written as "e2e4" or "e7e8q"; NULL_MOVE if there is none.
Move testMove(Position& p, const char* text);

// Plays the blank-separated coordinate moves into the game record of p with
// playGameMove; fails the running test on a move that is not legal.
void playTestMoves(Position& p, const char* moves);
