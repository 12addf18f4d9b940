// Endgame tablebases: registration of the files found in the tablebase
// directories and the probe used by the search.
#pragma once
#include <string>

#include "engine/position.h"

// The directory list ("," or ";" separated) the tablebases come from.
extern std::string tablebaseDirectory;
// Largest number of pieces of the registered tablebases, 0 when none.
extern int maxTablebasePieces;
// Set by tablebaseInit: whether the search may probe.
extern bool tablebasesFound;
// With it set, registration reports each file and the memory it takes.
extern bool tablebaseVerbose;

// Registers every tablebase file found in the directories; returns 1 when
// tablebases are usable, else 0.
int tablebaseInit(const char* directories);

// The value of p from the tablebases, as a score for the side to move (mate
// scores as the search counts them from p); false when p's class is not
// registered, its value is unknown or its file cannot be read. The search
// calls it only when tablebasesFound is set and White's pieceCount plus
// Black's pieceCount is at most maxTablebasePieces.
bool tablebaseProbe(const Position& p, int& score);

// Unregisters everything, closes the files and frees the cache.
void tablebaseRelease();
