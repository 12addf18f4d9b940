// The search's ordering tables: killer moves per ply and history counters of
// quiet successes, with the rules by which the main search updates, clears
// and ages them.
#pragma once
#include <cstdint>
#include "engine/move.h"

// One killer slot per ply the search can reach: the move and key histories
// keep this many plies free above the longest game record.
constexpr int KILLER_PLIES = HISTORY_SIZE - MAX_GAME_PLIES;

// Counters by side to move and by the move's from and to squares (the low
// 12 bits of the word). They saturate instead of wrapping.
extern int32_t history[2][4096];

// Killers by searchPly, newest first; a zero word is no killer.
extern Move killer1[KILLER_PLIES];
extern Move killer2[KILLER_PLIES];
extern Move killer3[KILLER_PLIES];
extern Move killer4[KILLER_PLIES];
// One more than the highest ply a killer update has reached.
extern int killerHighWater;

// At a beta cutoff below the root: m becomes the newest killer of searchPly
// unless it already is one of the four; then the deeper plies are cleared.
// Plies outside the tables are left alone.
void recordKiller(Move m);
// Forgets the killers of the plies below ply that earlier subtrees left.
void clearDeeperKillers(int ply);
// Before each iteration: every killer the search has set is zeroed.
void clearKillers();
// Adds bonus to the counter of the move for that side.
void addHistory(int side, Move m, int bonus);
// At the start of each computer move every counter is halved.
void ageHistory();
// A new position: all history counters and killers zero, no high water.
void clearOrderingTables();

// Killer bonuses, newest first: above every quiet move's other terms and
// below a capture with a good exchange.
constexpr int KILLER1_BONUS = 401000;
constexpr int KILLER2_BONUS = 400250;
constexpr int KILLER3_BONUS = 400125;
constexpr int KILLER4_BONUS = 400000;

// The killer bonus of m at ply for the first killer it matches, newest
// first; 0 when it is none.
int killerBonus(Move m, int ply);
