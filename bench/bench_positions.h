// Positions for the benchmarks: varied, and the same on every run.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/position.h"

// Every third position of 120 random games of up to 100 half-moves, the
// moves drawn with the given seed. The tables and piece values must be set
// up first: the material sums follow the piece values in use.
std::vector<Position> randomGamePositions(uint32_t seed);
