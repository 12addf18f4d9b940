// Fuzz target for the configuration file reader.
#include <cstdint>
#include <cstdio>

#include "notation/config.h"

// The reader takes the fuzz bytes as a read-only stream, so no file is written; inputs that cannot
// be opened that way are skipped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    const ConfigFile config = readConfigStream(f);
    fclose(f);
    // Each setting must keep its word terminated at CONFIG_WORD_MAX, an ht number from 1 to
    // CONFIG_HT_MAX_MB and a non-zero resign number, whatever the input held.
    for (const ConfigSetting& s : config.settings)
        if (s.word[CONFIG_WORD_MAX] != 0 || (s.key == CONFIG_HT && (s.number < 1 || s.number > CONFIG_HT_MAX_MB)) ||
            (s.key == CONFIG_RESIGN && s.number == 0))
            __builtin_trap();
    return 0;
}
