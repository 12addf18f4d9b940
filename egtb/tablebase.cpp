#include "egtb/tablebase.h"

std::string tablebaseDirectory = "tb";
int maxTablebasePieces = 0;
bool tablebasesFound = false;

int tablebaseInit(const char*) {
    // No tablebase format is registered yet, so nothing is ever found.
    maxTablebasePieces = 0;
    tablebasesFound = false;
    return 0;
}
