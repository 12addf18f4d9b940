// Making and unmaking moves incrementally, and the attack and check tests.
#pragma once
#include "engine/move.h"

// Plies made since the root of the current search; owned by the search,
// counted here because every make and unmake changes it.
extern int searchPly;

uint32_t makeMove(Position& p, Move m);
void unmakeMove(Position& p, Move m, uint32_t undo);

bool isAttackedByWhite(const Position& p, int sq);
bool isAttackedByBlack(const Position& p, int sq);
bool whiteInCheck(const Position& p);
bool blackInCheck(const Position& p);

void makeMoveForDisplay(Position& p, Move m);
void makeMoveOnBoard(Position& p, Move m);
void makeMoveForBook(Position& p, Move m);
