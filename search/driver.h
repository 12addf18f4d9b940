// The computer-move driver: the one entry point through which every face of
// the program lets the engine think.
#pragma once
#include "engine/position.h"
#include "search/searchcontext.h"

// The engine gives up when its score and its material are both this many
// centipawns behind (window resign dialog, configuration file).
extern int resignValue;
constexpr int DEFAULT_RESIGN_VALUE = 1000;

// The books are asked (UCI's OwnBook option can turn them off).
extern bool booksInPlay;

// Set when the engine resigned in window mode; the window shows it and
// clears it with the next game. The window installs the repaint request.
extern bool computerResigned;
extern void (*resignRepaint)();

// The engine's score and its material balance (own minus the opponent's)
// are both at least resignValue behind.
bool resignationDue(int score, int materialBalance);

// Finds the engine's move in p and, unless analysing or pondering, plays it
// into the game record; the move is left in ctx.rootBestMove and ctx.pv[0].
// Not called for a position without a legal move.
void computerMove(SearchContext& ctx, Position& p);
