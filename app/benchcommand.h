// "brixa bench [depth] [threads]": a fixed set of positions searched to a
// fixed depth, without random variation and from a cleared table. The total
// node count with one thread is the search's signature; with more threads
// it varies from run to run, and the time shows what they gain.
#pragma once

constexpr int BENCH_DEFAULT_DEPTH = 8;

// Prints one line per position, then the totals, and the node count alone
// on the last line. Returns the process's exit code.
int runBenchCommand(int depth, int threads = 1);

// The depth argument of "bench": 0 when it is no number from 1 to 35.
int parseBenchDepth(const char* text);
// The threads argument: 0 when it is no number from 1 to 64.
int parseBenchThreads(const char* text);
