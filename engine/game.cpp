/*
 * Keeps the game record that lives in the position and judges how the game stands. Game moves go
 * through playGameMove, which refuses a move on a full record or from a wrong square, makes it and
 * keeps the clocks; keepRecentRecord trims the oldest plies once the record fills. repetitionCount
 * scans the key history, and the end tests build on it and on move generation, each setting the
 * game's result.
 */
#include "engine/game.h"

#include <cstdio>
#include <cstring>

#include "engine/makemove.h"
#include "engine/report.h"
#include "engine/movegen.h"

void setGameStartPosition(Game& g, const Position& p) { g.start = std::make_unique<Position>(p); }

void clearGameStartPosition(Game& g) { g.start.reset(); }

bool gameRecordFull(const Position& p) { return p.plyCount >= MAX_GAME_PLIES; }

int pliesToDrop(const Position& p) { return gameRecordFull(p) ? p.plyCount - RECORD_KEPT_PLIES : 0; }

// Both histories shift down together, so index 0 holds the oldest kept ply and each key still
// pairs with its move: with plyCount 10 and plies 4, entries 4..9 move to 0..5, plyCount becomes 6
// and droppedPlies grows by 4. A request above plyCount is cut to it.
void dropOldestPlies(Position& p, int plies) {
    if (plies <= 0) return;
    if (plies > p.plyCount) plies = p.plyCount;
    int kept = p.plyCount - plies;
    memmove(p.moveHistory, p.moveHistory + plies, sizeof(Move) * (size_t)kept);
    memmove(p.keyHistory, p.keyHistory + plies, sizeof(uint64_t) * (size_t)kept);
    p.plyCount = kept;
    p.droppedPlies += plies;
}

void keepRecentRecord(Position& p) { dropOldestPlies(p, pliesToDrop(p)); }

bool playGameMove(Position& p, Move m, int callerCode) {
    if (gameRecordFull(p)) return false;
    int mover = p.sideToMove;
    // Read before makeMove empties the from-square; the clock update below needs the piece's type.
    int piece = m == NULL_MOVE ? 0 : p.board[moveFrom(m)];
    // Callers match their moves against the legal list; a move that still
    // starts from an empty square or an enemy piece is a fault of the caller
    // and is refused before it corrupts the game.
    if (m != NULL_MOVE && (piece == EMPTY || ((piece & BLACK_BIT) != 0) != (mover == BLACK))) {
        char text[96];
        snprintf(text, sizeof text, "Impossible: ij0=%d piece=%d isBlack=%d errcode=%d", moveFrom(m), piece, mover,
                 callerCode);
        fprintf(stderr, "%s\n", text);
        fflush(stderr);
        reportError(text);
        return false;
    }
    makeMove(p, m);
    // A pawn move or a capture restarts both reversible counters; any other move, a null move
    // included, adds one.
    if ((piece & 63) != PAWN && moveCaptured(m) == 0) {
        p.halfmoveClock++;
        p.reversiblePlies++;
    } else {
        p.halfmoveClock = 0;
        p.reversiblePlies = 0;
    }
    if (mover == BLACK) p.fullmoveNumber++;
    return true;
}

int repetitionCount(const Position& p) {
    int count = 0;
    // Entries i and i + 1 are read; the record never holds more than the
    // histories' size.
    int i = (p.plyCount < HISTORY_SIZE ? p.plyCount : HISTORY_SIZE) - 5;
    // keyHistory[plyCount - 1] is the current key, so the scan starts four plies back, at the
    // nearest earlier position with the same side to move, and steps back two at a time: with
    // plyCount 12 it compares entries 7, 5, 3 and 1. It stops at the first pair whose move code is
    // 4096 or more.
    for (; i >= 0; i -= 2) {
        if (p.moveHistory[i] >= 4096 || p.moveHistory[i + 1] >= 4096) break;
        if (p.keyHistory[i] == p.hashKey) count++;
    }
    return count;
}

// Any count above 2 rules the draw out. Counts of 1 and 1 draw, and so do counts of 1 and 2 when
// the side with 2 has a knight or bishop.
bool insufficientMaterial(const Position& p) {
    if (p.pieceCount[WHITE] > 2 || p.pieceCount[BLACK] > 2) return false;
    Bitboard whiteMinor = p.knights[WHITE] | p.bishops[WHITE];
    Bitboard blackMinor = p.knights[BLACK] | p.bishops[BLACK];
    if (p.pieceCount[BLACK] == 1) return p.pieceCount[WHITE] == 1 || whiteMinor != 0;
    return p.pieceCount[WHITE] == 1 && blackMinor != 0;
}

bool repetitionTest(Game& g) {
    // Two earlier matches make this the third occurrence of the position.
    if (repetitionCount(g.position) != 2) return false;
    g.result = REPETITION_DRAW;
    return true;
}

bool noLegalMoveTest(Game& g) {
    Position& p = g.position;
    MoveList moves;
    generateMoves(p, moves, false);
    if (moves.count > 0) return false;
    bool inCheck = p.sideToMove == WHITE ? isAttackedByBlack(p, p.kingSquare[WHITE])
                                         : isAttackedByWhite(p, p.kingSquare[BLACK]);
    // With no legal move, check decides between stalemate and mate of the side to move.
    if (!inCheck) g.result = STALEMATE;
    else g.result = p.sideToMove == WHITE ? WHITE_MATED : BLACK_MATED;
    return true;
}

bool checkmateTest(Game& g) {
    const Position& p = g.position;
    bool inCheck = p.sideToMove == WHITE ? isAttackedByBlack(p, p.kingSquare[WHITE])
                                         : isAttackedByWhite(p, p.kingSquare[BLACK]);
    // Check is tested first, so move generation runs only for a side in check.
    return inCheck && noLegalMoveTest(g);
}

void gameOverTest(Game& g) {
    if (gameOver(g)) return;
    // Mate goes before repetition, and stalemate is tested only when neither holds; material and
    // fifty-move draws are not tested here.
    if (checkmateTest(g)) return;
    if (!repetitionTest(g)) noLegalMoveTest(g);
}

bool playablePosition(const Position& p) {
    if (popCount(p.kings[WHITE]) != 1 || popCount(p.kings[BLACK]) != 1) return false;
    if ((p.pawns[WHITE] | p.pawns[BLACK]) & (rankMask[0] | rankMask[7])) return false;
    // The king squares come from the bitboards: an edited board may have
    // moved a king without the record noticing.
    if (p.sideToMove == WHITE) return !isAttackedByWhite(p, bitScan(p.kings[BLACK]));
    // With Black to move, White has just moved, so White's king must not stand attacked.
    return !isAttackedByBlack(p, bitScan(p.kings[WHITE]));
}
