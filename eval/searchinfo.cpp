/*
 * Defines the search depth the evaluation reads; zero until the search sets it.
 */
#include "eval/searchinfo.h"

int iterationDepth = 0;
