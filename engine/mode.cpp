#include "engine/mode.h"

#include <cstdio>

const char* const productName = "Brixa 4.03a";
bool windowMode = false;
bool uciMode = false;
bool randomMode = true;
float timeFactor = 0.5f;
void (*windowErrorHandler)(const char* message) = nullptr;

void unrecoverableError(const char* message) {
    if (windowMode && windowErrorHandler) {
        windowErrorHandler(message);
        return;
    }
    printf("tellusererror Unrecoverable error: %s\n", message);
    fflush(stdout);
}
