// Retrograde generation of plain tablebase files through Brixa's own index
// functions, for the classes of up to four pieces.
#pragma once
#include <cstdint>
#include <string>

#include "egtb/tbclasses.h"

struct GenerationReport {
    bool made[TB_CLASS_COUNT + 1] = {};  // by class number
    int classes = 0;
    int longestMatePlies = 0;
    uint64_t bytes = 0;
};

// Writes the plain tables of class c (and first of every class a capture or
// promotion leads to that is not in dir yet) into dir; false on failure.
bool generateTablebase(int c, const std::string& dir, GenerationReport* report = nullptr);
