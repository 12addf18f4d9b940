// The computer-move driver: the one entry point through which every face of
// the program lets the engine think.
#pragma once
#include "engine/position.h"

// The engine gives up when its score and its material are both this many
// centipawns behind (window resign dialog, configuration file).
extern int resignValue;
constexpr int DEFAULT_RESIGN_VALUE = 1000;

// The books are asked (UCI's OwnBook option can turn them off).
extern bool booksInPlay;
// The deepest iteration the driver lets the search run, in plies (UCI's
// "go depth" lowers it for one search).
extern int maxSearchPlies;

// The engine's score and its material balance (own minus the opponent's)
// are both at least resignValue behind.
bool resignationDue(int score, int materialBalance);

// Finds the engine's move in p and, unless analysing or pondering, plays it
// into the game record; the move is left in rootBestMove and pv[0]. Not
// called for a position without a legal move.
void computerMove(Position& p);
