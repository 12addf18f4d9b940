#include "engine/mode.h"

const char* const productName = "Brixa 4.03a";
bool windowMode = false;
bool uciMode = false;
bool randomMode = true;
float timeFactor = 0.5f;
