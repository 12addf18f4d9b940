// The main search: a recursive negamax principal-variation search over the
// game position, with the transposition table, null move, internal
// iterative deepening, extensions, futility pruning near the leaves, the
// poll of the clock and the input, and the principal-variation arrays.
#pragma once
#include "engine/position.h"

// Principal variation: pvLength[p] is the ply at which the line recorded for
// ply p ends (p itself when it is empty); pv[p][k] is the move at ply p + k.
// The main search hands a node at ply MAX_SEARCH_PLY or deeper to the
// quiescence search, which adds at most QUIESCE_PLIES plies of captures;
// the arrays cover both.
constexpr int MAX_SEARCH_PLY = 99;
constexpr int QUIESCE_PLIES = 21;
constexpr int PV_PLIES = MAX_SEARCH_PLY + QUIESCE_PLIES + 1;
extern int pvLength[PV_PLIES];
extern Move pv[PV_PLIES][PV_PLIES + 1];

// Nodes since the last look at the clock.
extern int pollCounter;
// Null-move and internal-deepening searches enclosing the current node;
// while above 0 no principal variation is recorded.
extern int sideSearchDepth;
// Null moves on the path from the root; while above 0 beta cutoffs are not
// stored in the table.
extern int nullMovesOnPath;
// An internal-book entry answered the root.
extern bool bookMoveAtRoot;
// Internal-book entries may answer the root (the deepening loop sets it
// from its books switch).
extern bool bookEntriesAnswerRoot;
// The root has no legal move.
extern bool noMoveAtRoot;

// The root window, one beyond the largest mate score on either side.
constexpr int ROOT_ALPHA = -32769;
constexpr int ROOT_BETA = 32769;
// The word the root search puts into bestMoveOut to mark the root node.
constexpr Move ROOT_MARK = 1;

// Searches p to depth (eighths of a ply) in the window (alpha, beta). The
// caller sets bestMoveOut to ROOT_MARK for the root and to 0 elsewhere; on
// return it holds the best move, or the first move searched when none
// raised alpha. inCheck: the side to move is in check. Once moveNow is set
// every node returns 0 and stores nothing.
int search(Position& p, int depth, int alpha, int beta, bool allowNull, Move& bestMoveOut, bool inCheck);

// The in-check test of the side to move.
bool sideToMoveInCheck(const Position& p);

// Counts of the search's decisions since the last clearSearchStats: cheap
// enough to keep in every build, and what the tests and the bench read.
struct SearchStats {
    long long nullMoveSearches;
    int lastNullMoveDepth;            // depth of the null-move search that ended last
    long long futilityPrunes;
    long long checkExtensions;
    long long singleReplyExtensions;
    long long pawnSeventhExtensions;
    long long rememberedFromTable;    // a table move searched before generation
    long long rememberedFromDeepening;
    long long rememberedCutoffs;      // cutoffs that spared the generation
    long long generations;
};
extern SearchStats searchStats;
void clearSearchStats();
