#include "search/tablebasehook.h"

#include <mutex>

#include "egtb/tablebase.h"

namespace {
// The tablebase reader keeps its caches and file state to itself: the
// searching threads take turns.
std::mutex probeTurn;
}  // namespace

bool tablebaseProbeAllowed(const Position& p) {
    return tablebasesFound && p.pieceCount[WHITE] + p.pieceCount[BLACK] <= maxTablebasePieces;
}

bool probeTablebase(const Position& p, int& score) {
    std::lock_guard<std::mutex> turn(probeTurn);
    return tablebaseProbe(p, score);
}
