/*
 * Holds the search's clock and stop state: an initial budget and poll interval, no node limit,
 * nothing requested.
 */
#include "search/timecontrol.h"

std::atomic<float> timeLimit{INITIAL_TIME_LIMIT};
std::atomic<int> extraTime{0};
int clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
uint32_t searchStart = 0;
long long nodeLimit = 0;
std::atomic<bool> moveNow{false};
bool discardMove = false;
std::atomic<bool> analyzeMode{false};
bool pondering = false;
bool ponderHit = false;
