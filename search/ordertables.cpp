/*
 * Keeps a search context's move-ordering memory: four killers per ply, newest first, and a history
 * counter per side for each move's low twelve bits. recordKiller shifts the slots down, then
 * clears deeper plies. killerHighWater marks how far plies may still hold killers, so clears touch
 * only those plies.
 */
#include "search/ordertables.h"

#include <cstring>

namespace {

bool killerPly(int ply) { return ply >= 0 && ply < KILLER_PLIES; }

void zeroKillers(SearchContext& ctx, int from, int to) {
    for (int ply = from; ply < to; ply++) ctx.killer1[ply] = ctx.killer2[ply] = ctx.killer3[ply] = ctx.killer4[ply] = 0;
}

}  // namespace

void recordKiller(SearchContext& ctx, Move m) {
    const int ply = ctx.ply;
    if (killerPly(ply) && m != ctx.killer1[ply] && m != ctx.killer2[ply] && m != ctx.killer3[ply] && m != ctx.killer4[ply]) {
        ctx.killer4[ply] = ctx.killer3[ply];
        ctx.killer3[ply] = ctx.killer2[ply];
        ctx.killer2[ply] = ctx.killer1[ply];
        ctx.killer1[ply] = m;
    }
    // Runs even when m was already a killer or the ply lies outside the tables.
    clearDeeperKillers(ctx, ply);
}

void clearDeeperKillers(SearchContext& ctx, int ply) {
    // The high water never passes the tables, whatever ply is asked.
    int deeper = ply < 0 ? 0 : ply >= KILLER_PLIES ? KILLER_PLIES : ply + 1;
    // With ply 3, deeper is 4: a high water of 10 zeroes plies 4 to 9 and stays 10, while a high
    // water of 2 is raised to 4.
    if (deeper >= ctx.killerHighWater)
        ctx.killerHighWater = deeper;
    else
        zeroKillers(ctx, deeper, ctx.killerHighWater);
}

void clearKillers(SearchContext& ctx) { zeroKillers(ctx, 0, ctx.killerHighWater); }

void addHistory(SearchContext& ctx, int side, Move m, int bonus) {
    if (side != WHITE && side != BLACK) return;
    // Summed in 64 bits so that the clamps below catch an overflow.
    int64_t sum = (int64_t)ctx.history[side][m & 0xFFF] + bonus;
    if (sum > INT32_MAX) sum = INT32_MAX;
    if (sum < INT32_MIN) sum = INT32_MIN;
    ctx.history[side][m & 0xFFF] = (int32_t)sum;
}

void ageHistory(SearchContext& ctx) {
    for (auto& side : ctx.history)
        for (int32_t& counter : side) counter >>= 1;
}

void clearOrderingTables(SearchContext& ctx) {
    memset(ctx.history, 0, sizeof ctx.history);
    zeroKillers(ctx, 0, KILLER_PLIES);
    ctx.killerHighWater = 0;
}

int killerBonus(const SearchContext& ctx, Move m, int ply) {
    if (!killerPly(ply) || m == 0) return 0;  // a zero word is an empty slot, never a move
    if (m == ctx.killer1[ply]) return KILLER1_BONUS;
    if (m == ctx.killer2[ply]) return KILLER2_BONUS;
    if (m == ctx.killer3[ply]) return KILLER3_BONUS;
    if (m == ctx.killer4[ply]) return KILLER4_BONUS;
    return 0;
}
