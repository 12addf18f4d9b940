// Playing strength below full: an Elo number becomes a node budget for the
// move and a choice among the root's near-best lines. Both depend only on
// the position and the number, never on the machine's speed, and the clock
// still bounds the search, so a level never thinks longer than full strength
// would. Only game moves are played at a level: analysis always searches
// at full strength.
#pragma once
#include <cstdint>

#include "engine/move.h"
#include "engine/position.h"
#include "search/searchcontext.h"

// The measured levels, the window's named ones (README's table), span
// the range; 0 stands for full strength.
constexpr int LEVEL_BEGINNER_ELO = 800;
constexpr int LEVEL_CASUAL_ELO = 1100;
constexpr int LEVEL_CLUB_ELO = 1400;
constexpr int LEVEL_STRONG_CLUB_ELO = 1700;
constexpr int LEVEL_EXPERT_ELO = 1870;
constexpr int LEVEL_MIN_ELO = LEVEL_BEGINNER_ELO;
constexpr int LEVEL_MAX_ELO = LEVEL_EXPERT_ELO;
constexpr int LEVEL_DEFAULT_ELO = 1500;
constexpr int FULL_STRENGTH = 0;

// The program-wide level (brixa.ini "elo", UCI_LimitStrength with UCI_Elo,
// WinBoard's "Limit strength" with "Elo", the window's Level menu):
// FULL_STRENGTH or an Elo within the range.
extern int levelElo;

// An Elo asked for: FULL_STRENGTH when 0 or below, else clamped into the
// range.
int clampLevelElo(long long elo);

// How a level plays one move.
struct LevelPlan {
    long long nodes;  // the search's node budget
    int lines;        // root lines searched per iteration, best first
    int margin;       // centipawns below the best line a move may still be chosen
};

// The plan for an Elo of the range in position p (a lone king on the board
// raises the budget, so that every level can mate it).
LevelPlan levelPlan(int elo, const Position& p);

// After a level's search: picks the line to play among those of the last
// completed iteration (ctx.completedLines) that score within the margin of
// the best, the nearer the best the likelier, by a pseudo-random draw that
// seed fixes. The margin narrows as the best score nears a decided game,
// and a found mate is always played, so a level still converts a won
// ending. The chosen line becomes ctx.pv[0] and ctx.rootBestMove.
void chooseLevelLine(SearchContext& ctx, const LevelPlan& plan, uint64_t seed);
