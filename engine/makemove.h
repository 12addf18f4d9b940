// Making and unmaking moves incrementally, and the attack and check tests.
#pragma once
#include "engine/move.h"

// The undo word is (en-passant square before the move) * 65536 + (castling
// bits before the move). A move that is not a generated move of the
// position must not be made.
uint32_t makeMove(Position& p, Move m);
void unmakeMove(Position& p, Move m, uint32_t undo);

bool isAttackedByWhite(const Position& p, int sq);
bool isAttackedByBlack(const Position& p, int sq);
bool whiteInCheck(const Position& p);
bool blackInCheck(const Position& p);

// The pieces of one colour (or of both) that attack a square.
Bitboard attackersOf(const Position& p, int sq, int colour);
Bitboard attackersOfBoth(const Position& p, int sq);

// Lighter makes without an unmake. makeMoveForDisplay steps through a line
// for printing (no key or material); it refuses, returning
// false, when the histories are full. makeMoveOnBoard replays a game's moves
// into board, key and histories only (the caller rebuilds the bitboards and
// the material afterwards); it refuses a move beyond the game-record bound.
// makeMoveForBook keeps board, key, castling, en passant and the move
// counters for the book loader. All three make NULL_MOVE as a pass (side,
// and the key where they keep it), never as a move from h8 to h8.
bool makeMoveForDisplay(Position& p, Move m);
bool makeMoveOnBoard(Position& p, Move m);
void makeMoveForBook(Position& p, Move m);
