#include "eval/rookending.h"

int evaluateRookEnding(const Position& p, int alpha, int beta) {
    (void)alpha;
    (void)beta;
    int m = p.material[WHITE] - p.material[BLACK];
    return p.sideToMove == WHITE ? m : -m;
}
