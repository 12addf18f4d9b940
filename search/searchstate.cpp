#include "search/searchstate.h"

int nodeCount = 0;
int iterationDepth = 0;
