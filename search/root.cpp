#include "search/root.h"

#include <cstring>
#include <utility>

#include "book/book.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "engine/mode.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/ordertables.h"
#include "search/search.h"
#include "search/thinking.h"
#include "search/transposition.h"


namespace {

constexpr int ONE_PLY = 8;
// Positions early in the game start the book's miss count afresh.
constexpr int BOOK_RESTART_PLIES = 5;

bool isRootMove(const MoveList& moves, Move m) {
    for (int i = 0; i < moves.count; i++)
        if (moves.entries[i].move == m) return true;
    return false;
}

// A root restricted to some moves has only those.
void keepAllowedRootMoves(const SearchLimits& limits, MoveList& moves) {
    int kept = 0;
    for (int i = 0; i < moves.count; i++)
        if (rootMoveAllowed(limits, moves.entries[i].move)) moves.entries[kept++] = moves.entries[i];
    moves.count = kept;
}

// A book answers the root: the move is the whole variation.
int answerFromBook(SearchContext& ctx, Move m) {
    ctx.pvLength[0] = 1;
    ctx.pv[0][0] = m;
    ctx.rootBestMove = m;
    ctx.iterationScore = BOOK_MOVE_SCORE;
    thinkingOutput(ctx, 0, false);
    return BOOK_MOVE_SCORE;
}

bool isEpdBestMove(Move m) {
    for (int i = 0; i < epdBestMoves.count; i++)
        if (epdBestMoves.moves[i] != 0 && epdBestMoves.moves[i] == m) return true;
    return false;
}

// The move to play when no iteration completed a root move: the table's
// move for the root when it is legal, else the first legal move.
Move fallbackMove(Position& p, const SearchLimits& limits) {
    MoveList moves;
    generateMoves(p, moves, false);
    keepAllowedRootMoves(limits, moves);
    const HashEntry e = hashProbe(p);
    if (hashEntryHolds(e, p.hashKey) && isRootMove(moves, hashEntryMove(e))) return hashEntryMove(e);
    return moves.count > 0 ? moves.entries[0].move : 0;
}

// A game move with one legal move is played after the first iteration. A
// root restricted to one move, a depth limit or an analysis asks for that
// move's search to the limit.
bool singleMoveAnswers(const SearchLimits& limits, int maxPlies) {
    return (limits.searchMoveCount == 0 || limits.rootMovesFromTables) && maxPlies >= MAX_ITERATION_PLIES &&
           !limits.searchOnlyMove && !analyzeMode;
}

// An iteration that the table answers at the root (an earlier search of
// the position went as deep) searches nothing: the loop goes straight to
// the table's depth, which reports the answer once, and searches from the
// next depth on. A root of several lines or restricted moves reads no table.
void skipTableAnsweredDepths(SearchContext& ctx, Position& p, int maxDepth) {
    const SearchLimits& limits = ctx.limits;
    if (limits.searchMoveCount > 0 || limits.multiPv > 1 || limits.levelLines > 1) return;
    const HashEntry e = hashProbe(p);
    if (!hashEntryHolds(e, p.hashKey)) return;
    const HashInfo hit = hashRead(e, 0);
    if (hit.bound != HASH_EXACT || hit.move == HASH_TABLEBASE_MOVE || hit.depth == HASH_BOOK_DEPTH) return;
    const int depth = hit.depth / ONE_PLY * ONE_PLY;
    if (depth > ctx.iterationDepth) ctx.iterationDepth = depth < maxDepth ? depth : maxDepth;
}

void keepLine(RootLine& line, const SearchContext& ctx, int score) {
    line.score = score;
    line.length = ctx.pvLength[0];
    memcpy(line.moves, ctx.pv[0], sizeof(Move) * line.length);
}

void keepCompletedIteration(SearchContext& ctx, int score) {
    ctx.completedDepth = ctx.iterationDepth;
    keepLine(ctx.completedLine, ctx, score);
    ctx.completedLineCount = ctx.multiPvLineCount;
    memcpy(ctx.completedLines, ctx.multiPvLines, sizeof(RootLine) * ctx.completedLineCount);
}

void showLine(SearchContext& ctx, const RootLine& line) {
    ctx.pvLength[0] = line.length;
    memcpy(ctx.pv[0], line.moves, sizeof(Move) * line.length);
}

// The iteration's lines, one root pass each: every pass leaves out the
// first moves of the lines before it. The lines are reported together,
// best first, once all passes are done; a stop during a later pass keeps
// the first pass's line, which is a complete iteration's best.
int searchRootLines(SearchContext& ctx, Position& p, int lines, bool inCheck) {
    const int d = ctx.iterationDepth;
    RootLine* found = ctx.multiPvLines;
    int count = 0;
    int firstScore = 0;
    ctx.multiPvLineCount = 0;
    ctx.holdRootThinking = true;
    ctx.excludedRootCount = 0;
    for (; count < lines; count++) {
        Move best = 0;
        int score = searchRootNode(ctx, p, d, ROOT_ALPHA, ROOT_BETA, best, inCheck);
        if (count == 0) firstScore = score;
        if (ctx.limits.stop || ctx.bookMoveAtRoot || ctx.pvLength[0] == 0) break;
        keepLine(found[count], ctx, score);
        ctx.excludedRootMoves[ctx.excludedRootCount++] = ctx.pv[0][0];
    }
    ctx.excludedRootCount = 0;
    ctx.holdRootThinking = false;
    if (count == 0 || ctx.bookMoveAtRoot) return firstScore;
    if (count < lines && ctx.limits.stop) {
        showLine(ctx, found[0]);
        ctx.rootBestMove = found[0].moves[0];
        ctx.iterationScore = firstScore;
        return firstScore;
    }
    // A later pass may score above an earlier one: sorted by score.
    for (int i = 1; i < count; i++)
        for (int j = i; j > 0 && found[j].score > found[j - 1].score; j--) std::swap(found[j], found[j - 1]);
    const int reported = count < ctx.limits.multiPv ? count : ctx.limits.multiPv;
    for (int k = 0; k < reported; k++) {
        showLine(ctx, found[k]);
        ctx.multiPvRank = ctx.limits.multiPv > 1 ? k + 1 : 0;
        thinkingOutput(ctx, found[k].score, false);
    }
    ctx.multiPvRank = 0;
    ctx.multiPvLineCount = count;
    showLine(ctx, found[0]);
    ctx.rootBestMove = found[0].moves[0];
    return found[0].score;
}

}  // namespace

int searchRoot(SearchContext& ctx, Position& p, bool books) {
    const int d = ctx.iterationDepth;
    const bool pondering = ctx.limits.pondering;
    if (p.plyCount < BOOK_RESTART_PLIES) ctx.bookMisses = 0;
    ctx.externalBookMove = false;
    MoveList rootMoves;
    generateMoves(p, rootMoves, false);
    keepAllowedRootMoves(ctx.limits, rootMoves);
    ctx.rootMoveCount = rootMoves.count;
    ctx.sideSearchDepth = 0;
    if (books && !ctx.outOfOpening) {
        // After the misses the book is no longer asked; it stays in memory,
        // so that asking it again (a new game) reads no file in a search.
        if (ctx.bookMisses < BOOK_MISS_LIMIT) {
            Move m;
            const MoveList* among = ctx.limits.searchMoveCount > 0 ? &rootMoves : nullptr;
            if (externalBookRootMove(p, m, among) && isRootMove(rootMoves, m)) {
                ctx.externalBookMove = true;
                return answerFromBook(ctx, m);
            }
            if (!pondering && d == ONE_PLY) ctx.bookMisses++;
        }
        if (d == ONE_PLY && ctx.pvLength[0] == 0) {
            const HashEntry e = hashProbe(p);
            if (hashEntryHolds(e, p.hashKey) && isRootMove(rootMoves, hashEntryMove(e)))
                return answerFromBook(ctx, hashEntryMove(e));
        }
    }
    updateOutOfOpening(ctx, p);
    clearKillers(ctx);
    Move best = 0;
    bool inCheck = p.sideToMove == BLACK ? blackInCheck(p) : whiteInCheck(p);
    const int wanted = ctx.limits.multiPv > ctx.limits.levelLines ? ctx.limits.multiPv : ctx.limits.levelLines;
    const int lines = wanted < ctx.rootMoveCount ? wanted : ctx.rootMoveCount;
    ctx.multiPvLineCount = 0;
    int score = lines > 1 ? searchRootLines(ctx, p, lines, inCheck)
                          : searchRootNode(ctx, p, d, ROOT_ALPHA, ROOT_BETA, best, inCheck);
    if (!ctx.limits.stop) ctx.iterationScore = score;
    return score;
}

int deepestIteration(int maxPlies) {
    return (maxPlies < MAX_ITERATION_PLIES ? maxPlies : MAX_ITERATION_PLIES) * ONE_PLY;
}

void iterate(SearchContext& ctx, Position& p, int maxPlies, bool books,
             const std::function<void()>& afterFirstSearch) {
    SearchLimits& limits = ctx.limits;
    ctx.pvLength[0] = 0;
    ctx.bookEntriesAnswerRoot = books;
    int last = -MATE_VALUE;
    int savedLength = 0;
    const int maxDepth = deepestIteration(maxPlies);
    bool searchedBefore = false;
    do {
        ctx.iterationDepth += ONE_PLY;
        // The first iteration gives the books their say.
        if (ctx.iterationDepth > ONE_PLY || !books || ctx.outOfOpening) skipTableAnsweredDepths(ctx, p, maxDepth);
        ctx.bookMoveAtRoot = false;
        savedLength = ctx.pvLength[0];
        if (savedLength > 0) memcpy(ctx.savedLine, ctx.pv[0], sizeof(Move) * savedLength);
        ctx.previousIterationScore = ctx.iterationDepth == ONE_PLY ? 0 : last;
        // The books answer without a node searched.
        const long long nodesBefore = ctx.nodeCount;
        int r = searchRoot(ctx, p, books);
        const bool searched = ctx.nodeCount > nodesBefore;
        if (limits.stop) r = ctx.previousIterationScore;
        const bool onlyMove = ctx.rootMoveCount == 1 && singleMoveAnswers(limits, maxPlies);
        if (ctx.rootMoveCount == 0 || onlyMove || ctx.bookMoveAtRoot || ctx.noMoveAtRoot || limits.stop) break;
        ctx.rootBestMove = ctx.pv[0][0];
        keepCompletedIteration(ctx, r);
        if (budgetUsedUp(limits) && !limits.pondering && isEpdBestMove(ctx.rootBestMove)) break;
        if (limits.gameDecided || ctx.externalBookMove || r == MATE_VALUE || r == -MATE_VALUE) break;
        last = r;
        if (searched && !searchedBefore && ctx.iterationDepth < maxDepth && afterFirstSearch) afterFirstSearch();
        searchedBefore = searchedBefore || searched;
    } while (ctx.iterationDepth < maxDepth);
    // A mated or stalemated root keeps its own score.
    if (ctx.pvLength[0] == 0 && !ctx.noMoveAtRoot) {
        ctx.pvLength[0] = savedLength;
        memcpy(ctx.pv[0], ctx.savedLine, sizeof(Move) * savedLength);
        ctx.iterationScore = ctx.previousIterationScore;
    }
    if (ctx.pvLength[0] == 0 && !ctx.noMoveAtRoot) {
        Move m = fallbackMove(p, limits);
        if (m != 0) {
            ctx.pv[0][0] = m;
            ctx.pvLength[0] = 1;
        }
    }
    if (ctx.pvLength[0] > 0) ctx.rootBestMove = ctx.pv[0][0];
}
