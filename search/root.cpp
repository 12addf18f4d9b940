#include "search/root.h"

#include <cstring>

#include "book/book.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "engine/mode.h"
#include "platform/platform.h"
#include "search/ordertables.h"
#include "search/search.h"
#include "search/searchstate.h"
#include "search/thinking.h"
#include "search/timecontrol.h"
#include "search/transposition.h"

int iterationScore = 0;
int previousIterationScore = 0;
int rootMoveCount = 0;
bool externalBookMove = false;

namespace {

constexpr int ONE_PLY = 8;
// Positions early in the game start the book's miss count afresh.
constexpr int BOOK_RESTART_PLIES = 5;

bool isRootMove(int first, int end, Move m) {
    for (int i = first; i < end; i++)
        if (moveList.entries[i].move == m) return true;
    return false;
}

// A book answers the root: the move is the whole variation.
int answerFromBook(Move m, int listStart) {
    pvLength[0] = 1;
    pv[0][0] = m;
    rootBestMove = m;
    iterationScore = BOOK_MOVE_SCORE;
    thinkingOutput(0, false);
    moveList.count = listStart;
    return BOOK_MOVE_SCORE;
}

bool budgetUsedUp() {
    int elapsed = (int)((tickCount() - searchStart) / 10);
    return (float)elapsed > timeLimit * timeFactor + (float)extraTime;
}

bool isEpdBestMove(Move m) {
    for (int i = 0; i < epdBestMoves.count; i++)
        if (epdBestMoves.moves[i] != 0 && epdBestMoves.moves[i] == m) return true;
    return false;
}

// The move to play when no iteration completed a root move: the table's
// move for the root when it is legal, else the first legal move.
Move fallbackMove(Position& p) {
    int first = moveList.count;
    generateMoves(p, moveList, false);
    int end = moveList.count;
    Move m = 0;
    const HashEntry& e = hashTable.entries[hashSlot(p)];
    if (hashEntryHolds(e, p.hashKey) && isRootMove(first, end, hashEntryMove(e))) m = hashEntryMove(e);
    else if (end > first) m = moveList.entries[first].move;
    moveList.count = first;
    return m;
}

}  // namespace

int searchRoot(Position& p, bool books) {
    const int d = iterationDepth;
    if (p.plyCount < BOOK_RESTART_PLIES) bookMisses = 0;
    externalBookMove = false;

    const int listStart = moveList.count;
    generateMoves(p, moveList, false);
    const int listEnd = moveList.count;
    rootMoveCount = listEnd - listStart;
    sideSearchDepth = 0;

    if (books && !outOfOpening) {
        bool askFile = true;
        if (bookMisses >= BOOK_MISS_LIMIT) {
            if (!pondering) releaseExternalBook();
            askFile = false;
        }
        if (askFile) {
            Move m;
            if (externalBookLookup(p.hashKey, m) && isRootMove(listStart, listEnd, m)) {
                externalBookMove = true;
                return answerFromBook(m, listStart);
            }
            if (!pondering && d == ONE_PLY) bookMisses++;
        }
        if (d == ONE_PLY && pvLength[0] == 0) {
            const HashEntry& e = hashTable.entries[hashSlot(p)];
            if (hashEntryHolds(e, p.hashKey) && isRootMove(listStart, listEnd, hashEntryMove(e)))
                return answerFromBook(hashEntryMove(e), listStart);
        }
    }

    updateOutOfOpening(p);
    clearKillers();
    moveList.count = listStart;

    Move mark = ROOT_MARK;
    bool inCheck = p.sideToMove == BLACK ? blackInCheck(p) : whiteInCheck(p);
    int score = search(p, d, ROOT_ALPHA, ROOT_BETA, true, mark, inCheck);
    if (!moveNow) iterationScore = score;
    return score;
}

void iterate(Position& p, int maxPlies, bool books) {
    pvLength[0] = 0;
    bookEntriesAnswerRoot = books;
    int last = -MATE_VALUE;
    int savedLength = 0;
    static Move saved[PV_PLIES + 1];
    const int maxDepth = (maxPlies < MAX_ITERATION_PLIES ? maxPlies : MAX_ITERATION_PLIES) * ONE_PLY;
    do {
        iterationDepth += ONE_PLY;
        moveNow = false;
        bookMoveAtRoot = false;
        savedLength = pvLength[0];
        if (savedLength > 0) memcpy(saved, pv[0], sizeof(Move) * savedLength);
        previousIterationScore = iterationDepth == ONE_PLY ? 0 : last;

        int r = searchRoot(p, books);
        if (moveNow) r = previousIterationScore;
        if (rootMoveCount <= 1 || bookMoveAtRoot || noMoveAtRoot || moveNow) break;
        rootBestMove = pv[0][0];
        if (budgetUsedUp() && !pondering && isEpdBestMove(rootBestMove)) break;
        if (gameOver || externalBookMove || r == MATE_VALUE || r == -MATE_VALUE) break;
        last = r;
    } while (iterationDepth < maxDepth);

    // A mated or stalemated root keeps its own score.
    if (pvLength[0] == 0 && !noMoveAtRoot) {
        pvLength[0] = savedLength;
        memcpy(pv[0], saved, sizeof(Move) * savedLength);
        iterationScore = previousIterationScore;
    }
    if (pvLength[0] == 0 && !noMoveAtRoot) {
        Move m = fallbackMove(p);
        if (m != 0) {
            pv[0][0] = m;
            pvLength[0] = 1;
        }
    }
    if (pvLength[0] > 0) rootBestMove = pv[0][0];
}
