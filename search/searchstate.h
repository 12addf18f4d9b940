// Search counters that layers below the search read or reset: the node
// counter and the depth of the current iteration.
#pragma once

// Calls of the main search since the driver last reset it.
extern int nodeCount;
// Depth of the current iteration in eighths of a ply; 0 outside a search.
extern int iterationDepth;
