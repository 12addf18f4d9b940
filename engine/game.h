// The game record kept in the game position, the draw rules and the
// end-of-game test.
#pragma once
#include "engine/move.h"

extern bool gameOver;
extern bool whiteMated;
extern bool blackMated;
extern bool stalemate;
extern bool repetitionDraw;
extern bool materialDraw;

// Undo word of the last move played into the game.
extern uint32_t lastGameUndo;

// The position the game began from when it was not the standard start;
// nullptr otherwise.
extern Position* gameStartPosition;
void setGameStartPosition(const Position& p);
void clearGameStartPosition();

void playGameMove(Position& p, Move m, int callerCode);
int repetitionCount(const Position& p);
bool insufficientMaterial(const Position& p);
void gameOverTest(Position& p);
void clearResultFlags();
