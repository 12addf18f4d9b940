#include "search/ordertables.h"

#include <cstring>

#include "engine/makemove.h"

int32_t history[2][4096];
Move killer1[KILLER_PLIES];
Move killer2[KILLER_PLIES];
Move killer3[KILLER_PLIES];
Move killer4[KILLER_PLIES];
int killerHighWater = 0;

namespace {

bool killerPly(int ply) { return ply >= 0 && ply < KILLER_PLIES; }

void zeroKillers(int from, int to) {
    for (int ply = from; ply < to; ply++) killer1[ply] = killer2[ply] = killer3[ply] = killer4[ply] = 0;
}

}  // namespace

void recordKiller(Move m) {
    int ply = searchPly;
    if (killerPly(ply) && m != killer1[ply] && m != killer2[ply] && m != killer3[ply] && m != killer4[ply]) {
        killer4[ply] = killer3[ply];
        killer3[ply] = killer2[ply];
        killer2[ply] = killer1[ply];
        killer1[ply] = m;
    }
    clearDeeperKillers(ply);
}

void clearDeeperKillers(int ply) {
    // The high water never passes the tables, whatever ply is asked.
    int deeper = ply < 0 ? 0 : ply >= KILLER_PLIES ? KILLER_PLIES : ply + 1;
    if (deeper >= killerHighWater)
        killerHighWater = deeper;
    else
        zeroKillers(deeper, killerHighWater);
}

void clearKillers() { zeroKillers(0, killerHighWater); }

void addHistory(int side, Move m, int bonus) {
    if (side != WHITE && side != BLACK) return;
    int64_t sum = (int64_t)history[side][m & 0xFFF] + bonus;
    if (sum > INT32_MAX) sum = INT32_MAX;
    if (sum < INT32_MIN) sum = INT32_MIN;
    history[side][m & 0xFFF] = (int32_t)sum;
}

void ageHistory() {
    for (auto& side : history)
        for (int32_t& counter : side) counter >>= 1;
}

void clearOrderingTables() {
    memset(history, 0, sizeof history);
    zeroKillers(0, KILLER_PLIES);
    killerHighWater = 0;
}

int killerBonus(Move m, int ply) {
    if (!killerPly(ply) || m == 0) return 0;  // a zero word is an empty slot, never a move
    if (m == killer1[ply]) return KILLER1_BONUS;
    if (m == killer2[ply]) return KILLER2_BONUS;
    if (m == killer3[ply]) return KILLER3_BONUS;
    if (m == killer4[ply]) return KILLER4_BONUS;
    return 0;
}
