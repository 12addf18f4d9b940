// The engine door: the one way the faces (WinBoard, UCI, the window) reach
// the engine. It owns the game (position, record, start, result), the
// search's limits and its context; the faces call its operations and read
// the game, and never write the position's fields themselves.
#pragma once
#include <atomic>
#include <memory>
#include "engine/game.h"
#include "search/limits.h"
#include "search/parallel.h"
#include "search/searchcontext.h"

struct Engine {
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Game game;
    SearchLimits limits;
    std::unique_ptr<SearchContext> search;
    // The helper threads' contexts, searchThreads - 1 of them in a search.
    SearchTeam team;
};

// The program's one engine.
extern Engine engine;

// Analysis: the search runs without a time limit and plays no move. The
// window sets and clears it from its own thread while its worker searches.
extern std::atomic<bool> analyzeMode;

// A new game from the standard start (initial) or an empty board: the
// result, the start (none: the standard start), the stop signal and the search's per-game state (last
// score, book misses, history and killers) go back to their beginnings.
void newGame(Engine& e, bool initial);
// A position built aside becomes the game, as a new game that begins there.
void setPosition(Engine& e, const Position& p);
// A position built aside from the game (an edit, the move given to the other
// side) becomes the game, which goes on from there: take-backs replay from
// it, and the search keeps what it learnt.
void continueFrom(Engine& e, const Position& p);
// A position whose record replays from the game's start (the window's steps
// back and forth through the game, its board being set up) becomes the game
// position; the start and the search's state stay.
void replacePosition(Engine& e, const Position& p);
// A game read from a file or a text (position, record, start) becomes the
// engine's game, going on.
void takeLoadedGame(Engine& e, Game& loaded);
// Plays a move (a legal move of the game position) into the game record,
// making room in a full record first. False when the record refuses it.
bool playMove(Engine& e, Move m, int callerCode);
// Takes back the last plies half-moves by replaying the game from its start;
// the game goes on after it. False, with nothing changed, when the record
// holds fewer moves since its start or the replay refuses a move.
bool takeBack(Engine& e, int plies);
// The engine thinks (with searchThreads threads) on the game position and,
// unless analysing or pondering, plays its move (ctx.rootBestMove); see
// computerMove.
void go(Engine& e);
// The engine thinks on a copy of the game position: the game stays as it
// is, and the move is in e.search->rootBestMove.
void think(Engine& e);
// The same after the expected reply, made on the copy. A reply that leaves
// its mover in check or a dead draw is no game to think about: false, and
// nothing searched.
bool ponder(Engine& e, Move reply);
// The reply the engine expects after its move best in the game position:
// the second move of the last search's line when it has one, else the move
// the table holds for the position after best (a second search of the same
// position ends on the table's answer at the root, with a line of one
// move). NULL_MOVE when neither gives a legal move.
Move expectedReply(const Engine& e, Move best);
// The search stops as soon as it next looks at the signal.
void stop(Engine& e);
// Empties the transposition table.
void clearTable(Engine& e);
// Empties the table and the move-ordering memory of every searching
// thread: the next search runs as in a program just started.
void clearSearchMemory(Engine& e);
// The next searches choose only among these moves of the game position:
// moves that are not legal there are dropped, and when none is left the
// search has every legal move again. A count of 0 lifts the restriction.
void restrictRootMoves(Engine& e, const Move* moves, int count);
