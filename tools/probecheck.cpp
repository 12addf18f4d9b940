// Test helper: reports what the input probe sees while a test drives its
// standard input through a pipe.
#include <cstdio>

#include "engine/mode.h"
#include "platform/platform.h"
#include "protocol/input.h"

static bool waitForInput() {
    for (int i = 0; i < 4000; i++) {
        if (inputAvailable()) return true;
        sleepMilliseconds(5);
    }
    return false;
}

int main() {
    windowMode = false;
    printf("probe %d\n", inputAvailable() ? 1 : 0);
    fflush(stdout);
    if (!waitForInput()) return 2;
    printf("probe 1\n");
    printf("line %s\n", readUciLine());
    printf("probe %d\n", inputAvailable() ? 1 : 0);
    fflush(stdout);
    if (!waitForInput()) return 2;
    printf("probe end\n");
    fflush(stdout);
    readUciLine();  // meets the end of input and ends the program
    return 3;
}
