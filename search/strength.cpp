#include "search/strength.h"

#include <cstring>

#include "search/transposition.h"

int levelElo = FULL_STRENGTH;

namespace {

// The lowest level's node budget, and the Elo that doubles it: between two
// doublings the budget grows in a straight line. The figures were placed
// by matches at 10 s + 0.1 s against an engine of known rating (README).
constexpr long long LOWEST_LEVEL_NODES = 350;
constexpr int ELO_PER_DOUBLING = 133;
// A level may choose a line up to this many centipawns below the best at
// MARGIN_ELO; the margin shrinks with the square of the distance to
// EXACT_CHOICE_ELO, from where a level plays its search's best line.
constexpr int MARGIN_AT_MARGIN_ELO = 250;
constexpr int MARGIN_ELO = 1000;
constexpr int EXACT_CHOICE_ELO = 2100;
// Against a lone king every level searches at least this many nodes: enough
// to drive the king to the edge and mate with a rook.
constexpr long long LONE_KING_NODES = 4000;
// Root lines a level weighs while it has a margin.
constexpr int LEVEL_LINES = 4;
// From this score on (either way) the game counts as decided, and the
// margin narrows toward it: a won ending is played out.
constexpr int DECIDED_SCORE = 600;
// Scores beyond this are mates found by the search.
constexpr int MATE_FOUND = MATE_VALUE - PV_PLIES;

// A well-mixed 64-bit number from x (each input bit reaches every output
// bit), so that neighbouring seeds draw unrelated numbers.
uint64_t mixBits(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

int absolute(int x) { return x < 0 ? -x : x; }

}  // namespace

int clampLevelElo(long long elo) {
    if (elo <= 0) return FULL_STRENGTH;
    if (elo < LEVEL_MIN_ELO) return LEVEL_MIN_ELO;
    return elo > LEVEL_MAX_ELO ? LEVEL_MAX_ELO : (int)elo;
}

LevelPlan levelPlan(int elo, const Position& p) {
    const int above = clampLevelElo(elo) - LEVEL_MIN_ELO;
    long long nodes = LOWEST_LEVEL_NODES << (above / ELO_PER_DOUBLING);
    nodes += nodes * (above % ELO_PER_DOUBLING) / ELO_PER_DOUBLING;
    int margin = 0;
    if (elo < EXACT_CHOICE_ELO) {
        const long long below = EXACT_CHOICE_ELO - elo;
        const long long span = EXACT_CHOICE_ELO - MARGIN_ELO;
        margin = (int)(MARGIN_AT_MARGIN_ELO * below * below / (span * span));
    }
    const bool loneKing = p.whitePieces == p.kings[WHITE] || p.blackPieces == p.kings[BLACK];
    if (loneKing && nodes < LONE_KING_NODES) nodes = LONE_KING_NODES;
    return LevelPlan{nodes, margin > 0 ? LEVEL_LINES : 1, margin};
}

void chooseLevelLine(SearchContext& ctx, const LevelPlan& plan, uint64_t seed) {
    const int count = ctx.completedLineCount;
    if (count < 2) return;
    const RootLine* lines = ctx.completedLines;
    const int best = lines[0].score;
    if (absolute(best) >= MATE_FOUND) return;
    const int decided = absolute(best) < DECIDED_SCORE ? DECIDED_SCORE - absolute(best) : 0;
    const int margin = plan.margin * decided / DECIDED_SCORE;
    if (margin <= 0) return;
    int chosen = 0;
    int chosenKey = 0;
    for (int i = 0; i < count; i++) {
        if (lines[i].length == 0 || lines[i].score < best - margin) continue;
        const int noise = (int)(mixBits(seed ^ lines[i].moves[0]) % (uint64_t)(margin + 1));
        const int key = lines[i].score + noise;
        if (i == 0 || key > chosenKey) {
            chosen = i;
            chosenKey = key;
        }
    }
    const RootLine& line = lines[chosen];
    ctx.pvLength[0] = line.length;
    memcpy(ctx.pv[0], line.moves, sizeof(Move) * line.length);
    ctx.rootBestMove = line.moves[0];
    ctx.iterationScore = line.score;
}
