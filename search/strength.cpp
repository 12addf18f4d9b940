#include "search/strength.h"

#include <cstring>

#include "search/transposition.h"

int levelElo = FULL_STRENGTH;

namespace {

// A level plays by a step of strength: the node budget and the margin
// follow the step, and matches placed each step's Elo. The base step's
// node budget doubles every STEP_PER_DOUBLING above it and halves every
// STEP_PER_DOUBLING below it; between two of those it changes in a
// straight line.
constexpr int BASE_STEP = 800;
constexpr long long BASE_STEP_NODES = 350;
constexpr int STEP_PER_DOUBLING = 133;
// A level may choose a line up to this many centipawns below the best at
// MARGIN_STEP; the margin shrinks with the square of the distance to
// EXACT_CHOICE_STEP, from where a level plays its search's best line.
constexpr int MARGIN_AT_MARGIN_STEP = 250;
constexpr int MARGIN_STEP = 1000;
constexpr int EXACT_CHOICE_STEP = 2100;

// The Elo each measured step plays at, at 10 s + 0.1 s against Stockfish's
// calibrated levels and, below their range, against the step above (the
// table and the command in README). Between two of them the step follows
// the Elo in a straight line.
struct CalibrationPoint {
    int elo;
    int step;
};
constexpr CalibrationPoint calibration[] = {
    {LEVEL_BEGINNER_ELO, 700}, {LEVEL_CASUAL_ELO, 970}, {LEVEL_CLUB_ELO, 1260},
    {1600, 1500}, {LEVEL_EXPERT_ELO, 2000},
};
constexpr int CALIBRATION_POINTS = sizeof calibration / sizeof calibration[0];
static_assert(calibration[0].elo == LEVEL_MIN_ELO && calibration[CALIBRATION_POINTS - 1].elo == LEVEL_MAX_ELO,
              "the calibrated points span the levels' range");

int stepOfElo(int elo) {
    int i = 1;
    while (i < CALIBRATION_POINTS - 1 && elo > calibration[i].elo) i++;
    const CalibrationPoint& a = calibration[i - 1];
    const CalibrationPoint& b = calibration[i];
    return a.step + (elo - a.elo) * (b.step - a.step) / (b.elo - a.elo);
}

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
    const int step = stepOfElo(elo == FULL_STRENGTH ? LEVEL_MAX_ELO : clampLevelElo(elo));
    long long nodes;
    if (step >= BASE_STEP) {
        const int above = step - BASE_STEP;
        nodes = BASE_STEP_NODES << (above / STEP_PER_DOUBLING);
        nodes += nodes * (above % STEP_PER_DOUBLING) / STEP_PER_DOUBLING;
    } else {
        const int below = BASE_STEP - step;
        nodes = BASE_STEP_NODES >> (below / STEP_PER_DOUBLING);
        nodes -= nodes * (below % STEP_PER_DOUBLING) / (2 * STEP_PER_DOUBLING);
    }
    int margin = 0;
    if (step < EXACT_CHOICE_STEP) {
        const long long below = EXACT_CHOICE_STEP - step;
        const long long span = EXACT_CHOICE_STEP - MARGIN_STEP;
        margin = (int)(MARGIN_AT_MARGIN_STEP * below * below / (span * span));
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
    // The line comes from the last complete iteration, and is shown so.
    ctx.iterationDepth = ctx.completedDepth;
}
