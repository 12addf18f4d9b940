#include "eval/endgamemaps.h"

#include "eval/attackmaps.h"

void buildEndgameAttackMaps(const Position& p, EvalState& es) {
    buildDirectAttackMaps(p, es);
    for (int side = WHITE; side <= BLACK; side++) {
        es.xrayAttackMap[side] = 0;
        for (int f = 0; f < 8; f++) es.mostAdvancedPawn[side][f] = 0;
        // Visited upwards: White keeps the last pawn of a file, Black the first.
        for (Bitboard b = p.pawns[side]; b; b &= b - 1) {
            int s = bitScan(b);
            int& front = es.mostAdvancedPawn[side][s & 7];
            if (side == WHITE || front == 0) front = s;
        }
    }
}
