// The rules by which the main search updates, clears
// and ages them.
#pragma once
#include <cstdint>
#include "engine/move.h"
#include "search/searchcontext.h"


// At a beta cutoff below the root: m becomes the newest killer of searchPly
// unless it already is one of the four; then the deeper plies are cleared.
// Plies outside the tables are left alone.
void recordKiller(SearchContext& ctx, Move m);
// Forgets the killers of the plies below ply that earlier subtrees left.
void clearDeeperKillers(SearchContext& ctx, int ply);
// Before each iteration: every killer the search has set is zeroed.
void clearKillers(SearchContext& ctx);
// Adds bonus to the counter of the move for that side.
void addHistory(SearchContext& ctx, int side, Move m, int bonus);
// At the start of each computer move every counter is halved.
void ageHistory(SearchContext& ctx);
// A new position: all history counters and killers zero, no high water.
void clearOrderingTables(SearchContext& ctx);

// Killer bonuses, newest first: above every quiet move's other terms and
// below a capture with a good exchange.
constexpr int KILLER1_BONUS = 401000;
constexpr int KILLER2_BONUS = 400250;
constexpr int KILLER3_BONUS = 400125;
constexpr int KILLER4_BONUS = 400000;

// The killer bonus of m at ply for the first killer it matches, newest
// first; 0 when it is none.
int killerBonus(const SearchContext& ctx, Move m, int ply);
