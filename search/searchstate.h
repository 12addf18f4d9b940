// Search counters that layers below the search read or reset: the node
// counter and the depth of the current iteration.
#pragma once
#include <cstdint>

// Calls of the main search since the driver last reset it. Kept in 64 bits:
// a long analysis passes 2^31 nodes.
extern int64_t nodeCount;
// Depth of the current iteration in eighths of a ply; 0 outside a search.
extern int iterationDepth;
