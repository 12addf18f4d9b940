// Move generation in the fixed order that the search and the move readers see.
#pragma once
#include "engine/move.h"

void generateMoves(Position& p, MoveList& list, bool pseudoOnly);
void generateCaptures(Position& p, MoveList& list);
void generateEvasions(Position& p, MoveList& list, Bitboard checkers);
void generateKingEvasions(Position& p, MoveList& list, Bitboard checkers);
void addWhitePromotions(MoveList& list, Move base);
void addBlackPromotions(MoveList& list, Move base);
int findMove(const MoveList& list, int start, Move m);
