// What the evaluation keeps and reads across the nodes of one search: the
// ply and iteration depth the search is at, the phase flags, and the pawn
// hash. The search owns one as part of its context and hands it down by
// reference, so the evaluation never depends on the search itself.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/bitboard.h"

constexpr int PAWN_HASH_SIZE = 274567;
struct PawnHashEntry {
    Bitboard white;
    Bitboard black;
    int32_t score;
};

// The pawn hash is probed at random like the transposition table and
// lies on large pages too; its memory goes back the way it came.
struct PawnHashRelease {
    void operator()(PawnHashEntry* entries) const;
};

struct EvalContext {
    EvalContext();
    EvalContext(const EvalContext&) = delete;
    EvalContext& operator=(const EvalContext&) = delete;

    // Plies made since the root of the search (mate distances count from it).
    int ply = 0;
    // Depth of the current iteration in eighths of a ply; 0 outside a search.
    int iterationDepth = 0;
    // Little material left: the search picks the endgame evaluator.
    bool endgamePhase = false;
    // False while the game is still in its opening phase.
    bool outOfOpening = false;
    // Every minor piece had left its home square when last refreshed.
    bool minorsDeveloped = false;
    // Never cleared: the score depends on the two pawn sets alone. An
    // all-zero entry is the position without pawns, whose score is 0.
    std::unique_ptr<PawnHashEntry[], PawnHashRelease> pawnHash;
};
