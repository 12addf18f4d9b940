#include "search/timecontrol.h"

std::atomic<float> timeLimit{500.0f};
std::atomic<int> extraTime{0};
int clockCheckInterval = 1000;
uint32_t searchStart = 0;
long long nodeLimit = 0;
std::atomic<bool> moveNow{false};
bool discardMove = false;
std::atomic<bool> analyzeMode{false};
bool pondering = false;
bool ponderHit = false;
