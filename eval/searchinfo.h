// What the evaluation reads of the search. The search owns and writes these
// values; they are declared here, below it, so that the evaluation never
// depends on the search.
#pragma once

// Depth of the current iteration in eighths of a ply; 0 outside a search.
extern int iterationDepth;
