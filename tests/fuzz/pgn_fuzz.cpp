// Fuzz target for the game file reader. The input is loaded as a game file;
// the game it gives is saved and loaded once more. A game from the standard
// start must come back as the same record; one from a FEN tag (any board
// the FEN reader takes, legal or not) need only not break.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/game.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "notation/pgn.h"

namespace {

void ignoreReport(const char*) {}

std::string savedGameName;

bool setUp() {
    windowMode = true;
    reporter.error = ignoreReport;
    savedGameName = (std::filesystem::temp_directory_path() /
                     ("brixa_fuzz_pgn_" + std::to_string(std::random_device{}()) + ".pgn"))
                        .string();
    return true;
}

bool sameRecord(const Position& a, const Position& b) {
    if (a.plyCount != b.plyCount || a.hashKey != b.hashKey || a.castling != b.castling) return false;
    for (int i = 0; i < a.plyCount; ++i)
        if (a.moveHistory[i] != b.moveHistory[i]) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    static Game loaded, again;
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    clearGameStartPosition(loaded);
    resetToStartPosition(loaded.position);
    loadGameFromStream(loaded, f);
    fclose(f);

    const bool fromStandardStart = loaded.start == nullptr;
    if (*saveGame(loaded, savedGameName.c_str())) __builtin_trap();
    clearGameStartPosition(again);
    resetToStartPosition(again.position);
    const char* message = loadGame(again, savedGameName.c_str());
    if (fromStandardStart && (*message || !sameRecord(loaded.position, again.position))) __builtin_trap();
    std::remove(savedGameName.c_str());
    return 0;
}
