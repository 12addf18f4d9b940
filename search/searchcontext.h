// The state of one search: the position's tree below the root (principal
// variation, ply, side searches, node and poll counters, the statistics),
// the ordering tables, the root's results and the evaluation's per-search
// data. Every routine of the search takes it by reference; one context per
// searching thread, and nothing of the tree lives anywhere else.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/move.h"
#include "eval/evalcontext.h"
#include "eval/evalstate.h"
#include "search/limits.h"

// The main search hands a node at ply MAX_SEARCH_PLY or deeper to the
// quiescence search, which adds at most QUIESCE_PLIES plies of captures;
// the per-ply arrays cover both.
constexpr int MAX_SEARCH_PLY = 99;
constexpr int QUIESCE_PLIES = 21;
constexpr int PV_PLIES = MAX_SEARCH_PLY + QUIESCE_PLIES + 1;

// One killer slot per ply the search can reach: the move and key histories
// keep this many plies free above the longest game record.
constexpr int KILLER_PLIES = HISTORY_SIZE - MAX_GAME_PLIES;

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

// Plies without a capture or a pawn move up to the node at one ply of the
// line searched, with the key of that node.
struct ReversibleCount {
    uint64_t key;
    int plies;
};

// One of several root lines: its score from the side to move's view and
// its moves.
struct RootLine {
    int score;
    int length;
    Move moves[PV_PLIES + 1];
};

// The evaluation's part (ply, iteration depth, phase flags, pawn hash) is
// the base, so that the evaluators take the context as their own.
struct SearchContext : EvalContext {
    explicit SearchContext(SearchLimits& searchLimits);

    SearchLimits& limits;

    // Principal variation: pvLength[p] is the ply at which the line recorded
    // for ply p ends (p itself when it is empty); pv[p][k] is the move at
    // ply p + k.
    int pvLength[PV_PLIES];
    Move pv[PV_PLIES][PV_PLIES + 1];
    // Each move and null move sets its child's entry; a node whose entry
    // holds another key (the root, or a node searched on its own) counts
    // from the position's own count.
    ReversibleCount lineReversible[PV_PLIES];
    // Null-move and internal-deepening searches enclosing the node; while
    // above 0 no principal variation is recorded.
    int sideSearchDepth = 0;
    // Null moves on the path from the root; while above 0 beta cutoffs are
    // not stored in the table.
    int nullMovesOnPath = 0;
    // Calls of the main search since the search began; 64 bits, since a
    // long analysis passes 2^31 nodes.
    long long nodeCount = 0;
    // Nodes since the last look at the clock.
    int pollCounter = 0;
    SearchStats stats{};
    // The quiescence search's evaluation record, kept across nodes: a
    // capture's score reads the maps of the last evaluation that built them.
    EvalState quiesceMaps{};

    // Ordering: counters by side and by the move's from and to squares (they
    // saturate), and killers by ply, newest first (a zero word is none).
    int32_t history[2][4096];
    Move killer1[KILLER_PLIES];
    Move killer2[KILLER_PLIES];
    Move killer3[KILLER_PLIES];
    Move killer4[KILLER_PLIES];
    // One more than the highest ply a killer update has reached.
    int killerHighWater = 0;

    // The root.
    int rootMoveCount = 0;
    // Internal-book entries may answer the root (the deepening loop sets it
    // from its books switch); one did; the root has no legal move.
    bool bookEntriesAnswerRoot = true;
    bool bookMoveAtRoot = false;
    bool noMoveAtRoot = false;
    // The current move came from the external book file.
    bool externalBookMove = false;
    // Score of the last iteration that was not stopped (the book move's
    // score after a book move), and of the iteration before the current one.
    int iterationScore = 0;
    int previousIterationScore = 0;
    // The line of the last completed iteration, kept while the next runs.
    Move savedLine[PV_PLIES + 1];
    // The move the last search chose and its score, from the engine's side.
    Move rootBestMove = NULL_MOVE;
    int lastScore = 0;
    // Several lines (limits.multiPv above 1): each pass of the root leaves
    // out the first moves of the lines found before it in the iteration.
    int excludedRootCount = 0;
    Move excludedRootMoves[MAX_MULTI_PV];
    // The lines of the iteration, best first once it is complete, and the
    // rank (from 1) of the line being reported; 0 while one line is searched.
    RootLine multiPvLines[MAX_MULTI_PV];
    int multiPvLineCount = 0;
    int multiPvRank = 0;
    // The passes report their lines together once the iteration is done.
    bool holdRootThinking = false;
    // Searches whose first iteration found no move in the external book; at
    // 8 the book is no longer asked. 50 keeps the book out of a game that did
    // not start from the standard position.
    int bookMisses = 0;

    // The deepest iteration that ran to its end, its score and its line.
    int completedDepth = 0;
    RootLine completedLine{};
    // With several lines, the lines of that iteration, best first (a level
    // chooses its move among them).
    int completedLineCount = 0;
    RootLine completedLines[MAX_MULTI_PV];

    // Several threads on one root: a helper searches beside the main
    // thread, reports nothing and owns no clock; it points at the main
    // thread's context and adds its nodes to that context's helperNodes at
    // its polls, so that the main thread reports the nodes of all threads.
    SearchContext* mainContext = nullptr;
    // Tablebase answers of the search, the helpers' included.
    std::atomic<long long> tableHits{0};
    // The Syzygy tables' verdict of the root, which the lines report while
    // the search has not found a mate.
    bool syzygyRootKnown = false;
    int syzygyRootScore = 0;
    long long nodesHandedOn = 0;
    std::atomic<long long> helperNodes{0};
};

// Nodes of the search so far: the context's own and those its helpers
// handed on.
inline long long searchNodes(const SearchContext& ctx) {
    return ctx.nodeCount + ctx.helperNodes.load(std::memory_order_relaxed);
}
// A helper hands on the nodes it counted since it last did.
void handOnHelperNodes(SearchContext& ctx);

void clearSearchStats(SearchContext& ctx);
// The start of a search: counters, ply and side searches back to zero.
void startSearch(SearchContext& ctx);
