// Reading moves written in short algebraic notation (PGN games, EPD "bm").
// The reader is forgiving: what it cannot understand it reports through
// the reporter's error and goes on; the caller checks the result against the
// legal moves.
#pragma once
#include <cstdint>
#include "engine/move.h"

// Longest token the reader accepts; longer ones are rejected with a report.
constexpr int SAN_TOKEN_MAX = 99;
// The reader's answer when no move can be meant.
constexpr Move SAN_NO_MOVE = 0xFFFFFFFFu;

// The move the token stands for, for `side` in p, or SAN_NO_MOVE. The
// caller's legal moves of p are in legal; rooks and knights are only taken
// when their move is among them (so a pinned one is passed over), bishops
// and queens preferably so, else by geometry (the caller then finds the
// move illegal).
Move sanToMove(const Position& p, int side, const char* token, const MoveList& legal);

// Whether every square strictly between a and b (on one rank, file or
// diagonal) is empty, found by bisecting the line.
bool pathClear(const uint8_t* board, int a, int b);

// Piece finders: the lowest square holding a piece of that kind of `side`
// that can move to `to` and stands on the hinted file and rank (-1: any);
// -1 when there is none.
int findRook(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal);
int findKnight(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal);
int findBishop(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal);
int findQueen(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal);
