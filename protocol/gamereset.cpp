#include "protocol/gamereset.h"

#include "engine/game.h"
#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "protocol/winboard.h"
#include "search/ordertables.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"

void setUpGamePosition(bool initial) {
    setUpPosition(gamePosition, initial);  // also clears the move list and result flags
    moveNow = false;
    lastScore = 0;
    bookMisses = 0;
    iterationDepth = 0;
    nodeCount = 0;
    clearOrderingTables();
    engineColour = BLACK;
    updateOutOfOpening(gamePosition);
}

void editSquare(Position& p, int square, int code) {
    int old = p.board[square];
    if (old & BLACK_BIT) removeBlackPiece(p, square, old);
    else if (old) removeWhitePiece(p, square, old);
    p.board[square] = (uint8_t)code;
    if (code & BLACK_BIT) addBlackPiece(p, square);
    else if (code) addWhitePiece(p, square);
    // A king taken off leaves its square behind; the one still on the
    // board is the king.
    for (int c = WHITE; c <= BLACK; c++)
        if (p.kings[c]) p.kingSquare[c] = bitScan(p.kings[c]);
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

void setSideToMove(Position& p, int side) {
    if (p.sideToMove == side) return;
    p.sideToMove = (uint8_t)side;
    p.hashKey = ~p.hashKey;
}

namespace {

// Replays the first `plies` half-moves of p's record from the game's start
// into replay; false when the start lies later or a move does not fit.
bool replayGame(const Position& p, int plies, Position& replay) {
    if (gameStartPosition) {
        replay = *gameStartPosition;
    } else {
        replay = p;
        resetPositionRecord(replay, true);
    }
    if (plies < replay.plyCount) return false;
    bool fits = true;
    for (int i = replay.plyCount; i < plies && fits; i++) {
        // Checked here, so that a record that does not fit its start is
        // refused quietly rather than reported as a fault of the caller.
        Move m = p.moveHistory[i];
        int piece = m == NULL_MOVE ? 0 : replay.board[moveFrom(m)];
        bool moverOwns = m == NULL_MOVE || (piece != EMPTY && ((piece & BLACK_BIT) != 0) == (replay.sideToMove == BLACK));
        fits = moverOwns && playGameMove(replay, m, CALLER_CONSOLE);
    }
    return fits;
}

}  // namespace

bool takeBackGameMoves(Position& p, int plies) {
    if (plies < 1 || plies > p.plyCount) return false;
    Position replay{};
    if (!replayGame(p, p.plyCount - plies, replay)) return false;
    p = replay;
    return true;
}

void makeRoomForGameMove(Position& p) {
    int drop = pliesToDrop(p);
    if (drop == 0) return;
    Position start{};
    // The replay plays no move of the game: the last one's undo word stays.
    const uint32_t undo = lastGameUndo;
    bool replayed = replayGame(p, drop, start);
    lastGameUndo = undo;
    dropOldestPlies(p, drop);
    // Without a way back past the kept moves the game goes on from here.
    if (replayed) dropOldestPlies(start, drop);
    else start = p;
    setGameStartPosition(start);
}
