/*
 * Defines the state the header declares, starting from zero, no move and no input poll.
 */
#include "search/searchstate.h"

long long nodeCount = 0;
int lastScore = 0;
Move rootBestMove = NULL_MOVE;
int bookMisses = 0;
bool (*inputStopsSearch)() = nullptr;
