// Leaf counts of the legal move tree, the check on generation and make/unmake.
#pragma once
#include <cstdint>
#include "engine/position.h"

extern uint64_t perftCount;

void perft(Position& p, int depth);
