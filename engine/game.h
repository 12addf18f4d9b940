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

// True when the game record holds MAX_GAME_PLIES half-moves: a longer game
// is refused, which keeps room in the histories for the deepest search line.
bool gameRecordFull(const Position& p);

// Makes the move permanently in the game record and keeps the game counters.
// Returns false, and changes nothing, when the record is full. The caller
// code names the calling site (window 8, PGN 1, FEN 2, driver 20, UCI 123,
// console 4).
bool playGameMove(Position& p, Move m, int callerCode);
int repetitionCount(const Position& p);
bool insufficientMaterial(const Position& p);
void gameOverTest(Position& p);
// The two halves of gameOverTest, for callers with rules of their own. Each
// sets gameOver and its result flag when it finds the game over.
bool repetitionTest(Position& p);
bool noLegalMoveTest(Position& p);
// The side to move is mated: sets gameOver and its mate flag. A mate goes
// before the draw rules wherever the game's end is judged.
bool checkmateTest(Position& p);
void clearResultFlags();
// A position play can go on from: one king a side, no pawn on the first or
// last rank, and the side that has just moved not in check. Hand-made
// positions (FEN, edit) are refused otherwise: a king could be taken.
bool playablePosition(const Position& p);
