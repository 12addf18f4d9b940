#include "protocol/uci.h"

#include <cstdlib>
#include <cstring>

#include "protocol/input.h"
#include "protocol/startup.h"

void runUciLoop() {
    for (;;) {
        const char* line = readUciLine();
        if (strcmp(line, "quit") == 0) {
            releaseEngineResources();
            exit(0);
        }
    }
}
