// The search's one door to the endgame tablebases, Brixa's own and the
// Syzygy tables: whether a probe is worth making here, the probes with
// their scores for the side to move, and the root's moves the Syzygy
// tables allow.
#pragma once
#include "engine/position.h"
#include "search/limits.h"

struct SearchContext;

// Brixa's own tables were registered and cover this few pieces.
bool tablebaseProbeAllowed(const Position& p);
// True with the score (side to move's view, mate scores relative to the
// node) when the registered tablebases know the position.
bool probeTablebase(SearchContext& ctx, const Position& p, int& score);

// A Syzygy win at search ply n scores SYZYGY_WIN_SCORE - n: below every
// mate score, and sooner wins first. A win or loss that the fifty-move rule
// turns into a draw scores one point either side of it.
constexpr int SYZYGY_WIN_SCORE = 32367;
constexpr int SYZYGY_CURSED_SCORE = 1;

// An interior node is probed after a capture or pawn move (reversible 0),
// with depth (in eighths of a ply) left of at least SyzygyProbeDepth.
bool syzygyProbeAllowed(const Position& p, int reversible, int depth);
// True with the score at ply when the Syzygy tables know the position.
bool probeSyzygy(SearchContext& ctx, const Position& p, int ply, int& score);

// The Syzygy verdict of a root: the tables know it; its score for the side
// to move (from the distance of the best kept move).
struct SyzygyRoot {
    bool known = false;
    int score = 0;
};
// At a root the Syzygy tables cover, narrows the root moves of limits to
// those that keep the tables' result: of winning moves the ones nearest to
// the next capture, pawn move or mate, so that the win is made within the
// fifty-move rule; of losing moves the ones that last longest; every move
// that holds a draw. Moves the face excluded stay excluded.
SyzygyRoot restrictToSyzygyMoves(Position& p, SearchLimits& limits);
