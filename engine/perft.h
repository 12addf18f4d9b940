// Leaf counts of the legal move tree, the check on generation and make/unmake.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/position.h"

extern uint64_t perftCount;

// Asked now and then during a count when set: true stops the count. The
// engine protocols install it so that a line from the GUI ends a long count.
extern bool (*perftStopRequested)();

// How the last ply is counted: PERFT_BULK counts the legal moves of each
// node before it (the same numbers, several times faster); PERFT_MAKE makes
// and tests every leaf move, the check on make and unmake themselves.
enum PerftCounting { PERFT_BULK, PERFT_MAKE };

// Adds the leaves of the legal move tree of the given depth to perftCount;
// a depth below 1 counts as 1. The position is unchanged afterwards. False
// when perftStopRequested stopped the count before its end.
bool perft(Position& p, int depth, PerftCounting counting = PERFT_BULK);

// The number of legal moves of the side to move.
int countLegalMoves(Position& p);

// The report line "N moves, t = S.SSS" for a count and the seconds taken,
// written into out (always terminated when size > 0).
void perftReport(char* out, size_t size, uint64_t count, double seconds);
