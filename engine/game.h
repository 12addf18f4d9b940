// The game record kept in the game position, the draw rules and the
// end-of-game test.
#pragma once
#include <memory>
#include "engine/move.h"

// How a game stands: going on, or how it ended. GAME_OVER is an end whose
// reason is no longer kept (a mate the engine's next search set aside).
enum GameResult : int {
    GAME_ON,
    WHITE_MATED,
    BLACK_MATED,
    STALEMATE,
    REPETITION_DRAW,
    MATERIAL_DRAW,
    FIFTY_MOVE_DRAW,
    DRAW_AGREED,
    GAME_OVER
};

// A game: its position with the record of the moves played, where it began
// when that was not the standard start, and its result.
struct Game {
    Position position;
    std::unique_ptr<Position> start;
    GameResult result = GAME_ON;
};

inline bool gameOver(const Game& g) { return g.result != GAME_ON; }

// The game begins from p (copied first, so the game's own position may be
// given), or from the standard start again.
void setGameStartPosition(Game& g, const Position& p);
void clearGameStartPosition(Game& g);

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
// Judges a game that is still on: mate, repetition, stalemate.
void gameOverTest(Game& g);
// The two halves of gameOverTest, for callers with rules of their own. Each
// sets the game's result when it finds the game over.
bool repetitionTest(Game& g);
bool noLegalMoveTest(Game& g);
// The side to move is mated: sets the mate result. A mate goes before the
// draw rules wherever the game's end is judged.
bool checkmateTest(Game& g);
// A position play can go on from: one king a side, no pawn on the first or
// last rank, and the side that has just moved not in check. Hand-made
// positions (FEN, edit) are refused otherwise: a king could be taken.
bool playablePosition(const Position& p);
