// Moves as text: the five-character coordinate form of the engine protocols
// and the short algebraic form of the move list and game files.
#pragma once
#include "engine/move.h"

// Both writers fill a caller's buffer of this many bytes.
constexpr int MOVE_TEXT_SIZE = 8;

// "e2e4 " or "e7e8Q": from, to, and a blank or an upper-case promotion letter.
void moveToText(char* buffer, Move m);

// The SAN text of a move the given side is about to play in p, without check
// marks, padded with blanks to five characters ("e4   ", "O-O  ", "exd8=Q").
// Pieces are told apart only from the other pieces of their kind that can
// legally make a move to the same square (file, else rank, else both). A from-square that does not hold
// a piece of that side is reported on standard output; the text is written
// all the same.
void moveToSan(const Position& p, int side, Move m, char* buffer);
