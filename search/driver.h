// The computer-move driver: the one entry point through which every face of
// the program lets the engine think.
#pragma once
#include "engine/position.h"
#include "search/engine.h"

// The engine gives up when its score and its material are both this many
// centipawns behind (window resign dialog, configuration file).
extern int resignValue;
constexpr int DEFAULT_RESIGN_VALUE = 1000;

// The books are asked (UCI's OwnBook option can turn them off).
extern bool booksInPlay;

// The engine's score and its material balance (own minus the opponent's)
// are both at least resignValue behind.
bool resignationDue(int score, int materialBalance);

// Finds the engine's move in p (the game position, or a copy of it with the
// expected reply made) with e's context and limits and, unless analysing or
// pondering, plays it into p's record; the move is left in
// e.search->rootBestMove and e.search->pv[0]. What decides the game (a dead
// draw, a resignation) goes into e's game result. Not called for a position
// without a legal move.
void computerMove(Engine& e, Position& p);
