/*
 * Connects the search to two tablebase sources: Brixa's own tables, probed one thread at a time
 * behind a mutex, and the Syzygy tables, probed without it. Each successful probe adds one hit to
 * the main thread's counter. Interior Syzygy probes turn win, draw or loss into a score that ranks
 * sooner wins higher. At the root, the Syzygy verdicts narrow the allowed moves to those that keep
 * the best result, and the root score comes from that move's distance.
 */
#include "search/tablebasehook.h"

#include <mutex>

#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/movegen.h"
#include "search/searchcontext.h"
#include "search/transposition.h"

// Every mate score exceeds MATE_THRESHOLD, so a table win, even at ply 0, never reads as a mate.
static_assert(SYZYGY_WIN_SCORE == MATE_THRESHOLD - MAX_SEARCH_PLY - 1, "table wins sit just below the mates");

namespace {
// Brixa's own tablebase reader keeps its caches and file state to itself:
// the searching threads take turns.
std::mutex probeTurn;

constexpr int DEPTH_PER_PLY = 8;

void countHit(SearchContext& ctx) {
    // Helper threads count into the main context, so the one total covers all threads.
    SearchContext& owner = ctx.mainContext ? *ctx.mainContext : ctx;
    owner.tableHits.fetch_add(1, std::memory_order_relaxed);
}

int syzygyScore(SyzygyWdl wdl, int ply) {
    switch (wdl) {
    // A win found at ply 5 scores SYZYGY_WIN_SCORE - 5, which is above the same win found at ply
    // 9.
    case SYZYGY_WIN: return SYZYGY_WIN_SCORE - ply;
    case SYZYGY_LOSS: return -SYZYGY_WIN_SCORE + ply;
    case SYZYGY_CURSED_WIN: return SYZYGY_CURSED_SCORE;
    case SYZYGY_BLESSED_LOSS: return -SYZYGY_CURSED_SCORE;
    default: return 0;
    }
}

// Which verdicts the root keeps: better outcomes first, then the distance.
bool betterVerdict(const SyzygyMoveVerdict& a, const SyzygyMoveVerdict& b) {
    // A higher verdict value is a better outcome; among wins the shorter distance comes first, and
    // among losses the longer one.
    if (a.wdl != b.wdl) return a.wdl > b.wdl;
    if (a.wdl > SYZYGY_DRAW) return a.dtz < b.dtz;
    if (a.wdl < SYZYGY_DRAW) return a.dtz > b.dtz;
    return false;
}

bool sameVerdict(const SyzygyMoveVerdict& a, const SyzygyMoveVerdict& b) {
    // All draws compare equal; wins or losses are equal only with the same distance.
    return !betterVerdict(a, b) && !betterVerdict(b, a);
}

Move legalMoveOf(const MoveList& legal, const SyzygyMoveVerdict& v) {
    for (int i = 0; i < legal.count; i++) {
        const Move m = legal.entries[i].move;
        // Only the low six bits of the move's promotion field are compared with the verdict's; a
        // verdict with no matching legal move gives 0.
        if (moveFrom(m) == v.from && moveTo(m) == v.to && (movePromotion(m) & 63) == v.promotion) return m;
    }
    return 0;
}
}  // namespace

bool tablebaseProbeAllowed(const Position& p) {
    return tablebasesFound && p.pieceCount[WHITE] + p.pieceCount[BLACK] <= maxTablebasePieces;
}

bool probeTablebase(SearchContext& ctx, const Position& p, int& score) {
    std::lock_guard<std::mutex> turn(probeTurn);
    if (!tablebaseProbe(p, score)) return false;
    countHit(ctx);
    return true;
}

bool syzygyProbeAllowed(const Position& p, int reversible, int depth) {
    // The depth is in eighths of a ply: with syzygyProbeDepth 2, a node needs at least 16 left.
    return reversible == 0 && depth >= syzygyProbeDepth * DEPTH_PER_PLY && syzygyCovers(p);
}

bool probeSyzygy(SearchContext& ctx, const Position& p, int ply, int& score) {
    SyzygyWdl wdl;
    if (!syzygyProbeWdl(p, wdl)) return false;
    countHit(ctx);
    score = syzygyScore(wdl, ply);
    return true;
}

SyzygyRoot restrictToSyzygyMoves(Position& p, SearchLimits& limits) {
    SyzygyRoot root;
    if (!syzygyCovers(p)) return root;
    SyzygyRootVerdicts verdicts;
    syzygyProbeRoot(p, verdicts);
    if (!verdicts.known) return root;
    MoveList legal;
    generateMoves(p, legal, false);
    // Each verdict's move, 0 where the face does not allow it; the best
    // verdict among them.
    Move moves[MAX_SEARCH_MOVES] = {};
    int best = -1;
    for (int i = 0; i < verdicts.count && i < MAX_SEARCH_MOVES; i++) {
        const Move m = legalMoveOf(legal, verdicts.moves[i]);
        if (m == 0 || !rootMoveAllowed(limits, m)) continue;
        moves[i] = m;
        if (best < 0 || betterVerdict(verdicts.moves[i], verdicts.moves[best])) best = i;
    }
    if (best < 0) return root;
    Move kept[MAX_SEARCH_MOVES];
    int count = 0;
    for (int i = 0; i < verdicts.count && i < MAX_SEARCH_MOVES; i++)
        if (moves[i] != 0 && sameVerdict(verdicts.moves[i], verdicts.moves[best])) kept[count++] = moves[i];
    for (int i = 0; i < count; i++) limits.searchMoves[i] = kept[i];
    limits.searchMoveCount = count;
    root.known = true;
    const SyzygyMoveVerdict& v = verdicts.moves[best];
    // The root scores by the distance to the zeroing move, not by ply: a win with dtz 7 scores
    // SYZYGY_WIN_SCORE - 7.
    root.score = v.wdl == SYZYGY_WIN ? SYZYGY_WIN_SCORE - v.dtz
               : v.wdl == SYZYGY_LOSS ? -SYZYGY_WIN_SCORE + v.dtz
               : syzygyScore(v.wdl, 0);
    return root;
}
