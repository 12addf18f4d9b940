#include "search/timecontrol.h"

float timeLimit = 500.0f;
int extraTime = 0;
int clockCheckInterval = 1000;
uint32_t searchStart = 0;
long long nodeLimit = 0;
bool moveNow = false;
bool discardMove = false;
bool analyzeMode = false;
bool pondering = false;
bool ponderHit = false;
