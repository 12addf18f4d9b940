#include "search/searchstate.h"

int64_t nodeCount = 0;
int iterationDepth = 0;
