// "brixa bench [depth]": a fixed set of positions searched to a fixed depth,
// without random variation and from a cleared table. The total node count
// is the search's signature.
#pragma once

constexpr int BENCH_DEFAULT_DEPTH = 8;

// Prints one line per position, then the totals, and the node count alone
// on the last line. Returns the process's exit code.
int runBenchCommand(int depth);

// The depth argument of "bench": 0 when it is no number from 1 to 35.
int parseBenchDepth(const char* text);
