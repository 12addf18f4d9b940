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

// True when the game record holds MAX_GAME_PLIES half-moves: playGameMove
// refuses a further move, which keeps room in the histories for the deepest
// search line. keepRecentRecord makes room again.
bool gameRecordFull(const Position& p);

// A full record keeps its last RECORD_KEPT_PLIES half-moves. The draw rules
// look back no further than the last capture or pawn move, and the
// fifty-move rule ends a game long before that many half-moves without one.
constexpr int RECORD_KEPT_PLIES = MAX_GAME_PLIES / 2;

// The half-moves of the game that a full record drops to keep its last
// RECORD_KEPT_PLIES; 0 when the record has room.
int pliesToDrop(const Position& p);
// Drops the oldest half-moves of the record; they count on in droppedPlies.
void dropOldestPlies(Position& p, int plies);
// Makes room for the next game move by dropping the oldest half-moves of a
// full record.
void keepRecentRecord(Position& p);
// The length of the game in half-moves, dropped ones included.
inline int gamePlies(const Position& p) { return p.plyCount + p.droppedPlies; }

// The sites that play moves into the game; the code appears in the report
// of an impossible move.
enum : int {
    CALLER_PGN = 1,
    CALLER_FEN = 2,
    CALLER_WINBOARD_PROMOTION = 3,
    CALLER_CONSOLE = 4,
    CALLER_WINDOW = 8,
    CALLER_DRIVER = 20,
    CALLER_UCI = 123
};

// Makes the move permanently in the game record and keeps the game counters.
// Returns false, and changes nothing, when the record is full, or when the
// move's from-square holds no piece of the side to move: that move would
// corrupt the game, and "Impossible: ij0=%d piece=%d isBlack=%d errcode=%d"
// (from-square, piece code, side to move, caller code) goes to standard
// error and to the unrecoverable-error report.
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
