// Endgame tablebases: registration of the files found in the tablebase
// directories and the probe used by the search.
#pragma once
#include <string>

// The directory list ("," or ";" separated) the tablebases come from.
extern std::string tablebaseDirectory;
// Largest number of pieces of the registered tablebases, 0 when none.
extern int maxTablebasePieces;
// Set by tablebaseInit: whether the search may probe.
extern bool tablebasesFound;

// Registers every tablebase file found in the directories; returns 1 when
// tablebases are usable, else 0.
int tablebaseInit(const char* directories);
