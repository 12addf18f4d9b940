#include "eval/pawnending.h"

int evaluatePawnEnding(const Position& p, int alpha, int beta) {
    (void)alpha;
    (void)beta;
    int m = p.material[WHITE] - p.material[BLACK];
    return p.sideToMove == WHITE ? m : -m;
}

int kingPawnVersusKing(int attackingKing, int defendingKing, int pawn, bool defenderToMove) {
    (void)attackingKing;
    (void)defendingKing;
    (void)pawn;
    (void)defenderToMove;
    return KPK_UNKNOWN;
}
