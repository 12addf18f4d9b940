#include "search/tablebasehook.h"

#include "egtb/tablebase.h"

bool tablebaseProbeAllowed(const Position& p) {
    return tablebasesFound && p.pieceCount[WHITE] + p.pieceCount[BLACK] <= maxTablebasePieces;
}

bool probeTablebase(const Position& p, int& score) { return tablebaseProbe(p, score); }
