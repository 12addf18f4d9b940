// Reading the configuration file "brixa.ini": a sequence of words separated
// by white space, where a key (compared in lower case) takes the next word
// as its value and every other word is skipped. The reading only records
// what was found, in file order; acting on it is the start-up's business.
#pragma once
#include <cstdio>
#include <vector>

// Words longer than CONFIG_WORD_MAX characters are not used.
constexpr int CONFIG_WORD_MAX = 99;
// The largest table size whose entry count (MB x 65536) fits 32 bits.
constexpr int CONFIG_HT_MAX_MB = 65535;
// The most searching threads the file may ask for.
constexpr int CONFIG_THREADS_MAX = 64;

// The largest move overhead, in milliseconds, and the one without a value.
constexpr int CONFIG_OVERHEAD_MAX_MS = 5000;
constexpr int CONFIG_OVERHEAD_FALLBACK_MS = 50;

enum ConfigKey : int {
    CONFIG_HT, CONFIG_RESIGN, CONFIG_EGTBDIR, CONFIG_BOOKFILE, CONFIG_NOINTERNALBOOK, CONFIG_THREADS, CONFIG_OVERHEAD,
    CONFIG_ELO, CONFIG_SYZYGYPATH
};

struct ConfigSetting {
    ConfigKey key;
    // ht: megabytes, 1 ... 65535 (missing, unreadable or below 1 gives 1).
    // resign: centipawns, 1 ... (missing, unreadable, 0 or below gives 900).
    // threads: 1 ... 64 (missing, unreadable or below 1 gives 1).
    // overhead: milliseconds, 0 ... 5000 (missing, unreadable or below 0
    // gives 50).
    // elo: 0 ... 1e9 as written (missing, unreadable or below 0 gives 0,
    // full strength); the start-up clamps it into the levels' range.
    int number;
    // egtbdir, bookfile, syzygypath: the value word; empty when there is
    // none.
    char word[CONFIG_WORD_MAX + 1];
    // The value word was longer than CONFIG_WORD_MAX characters: a word
    // value is then not used, a number falls back as if unreadable.
    bool valueTooLong;
    // ht, resign, threads, overhead or elo was below 0; the number falls back as if
    // unreadable.
    bool valueNegative;
    // The key had no value: the file ended after it, or (for a number) the
    // next word is no number. The fallback applies.
    bool valueMissing;
};

struct ConfigFile {
    bool found;
    std::vector<ConfigSetting> settings;
};

constexpr const char* CONFIG_FILE_NAME = "brixa.ini";

ConfigFile readConfigFile(const char* path);

// Keeps the level in the file: every "elo" key with a number goes and one
// "elo N" line ends the file; everything else stays as it was. The new text
// is written beside the file and then takes its place, so that a failed
// write leaves the old file whole. False when it could not be written.
bool saveConfigElo(const char* path, int elo);
ConfigFile readConfigStream(FILE* f);
