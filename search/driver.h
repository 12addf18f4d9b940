// The computer-move driver: the one entry point through which every face of
// the program lets the engine think.
#pragma once
#include "engine/position.h"

// The engine gives up when its score and its material are both this many
// centipawns behind (window resign dialog, configuration file).
extern int resignValue;

constexpr int DEFAULT_RESIGN_VALUE = 1000;

// Finds the engine's move in p and, unless analysing, plays it into the game
// record; the move is left in rootBestMove.
void computerMove(Position& p);
