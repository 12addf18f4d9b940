/*
 * Plays 120 seeded random games from the start position, each half-move drawn from the legal
 * moves, so a seed always gives the same list.
 */
#include "bench/bench_positions.h"

#include <random>

#include "engine/makemove.h"
#include "engine/movegen.h"

std::vector<Position> randomGamePositions(uint32_t seed) {
    std::vector<Position> list;
    std::mt19937 random(seed);
    static Position p;
    for (int game = 0; game < 120; game++) {
        setUpPosition(p, true);
        for (int ply = 0; ply < 100; ply++) {
            // Plies 2, 5, ..., 98 are kept: at most 33 positions per game.
            if (ply % 3 == 2) list.push_back(p);
            MoveList legal;
            generateMoves(p, legal, false);
            const int n = legal.count;
            // A mate or stalemate ends the game early.
            if (n == 0) break;
            makeMove(p, legal.entries[(int)(random() % (unsigned)n)].move);
        }
    }
    return list;
}
