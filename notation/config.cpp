#include "notation/config.h"

#include <cctype>
#include <cstring>

namespace {

constexpr int HASH_FALLBACK_MB = 1;
constexpr int RESIGN_FALLBACK = 900;
constexpr int THREADS_FALLBACK = 1;

// A reader of white-space separated words that can look at the next word
// without taking it.
struct WordReader {
    FILE* f;
    char word[CONFIG_WORD_MAX + 1];
    bool tooLong;
    bool pending;
    bool atEnd;
};

bool readWord(WordReader& r) {
    if (r.pending) {
        r.pending = false;
        return true;
    }
    int c;
    do c = fgetc(r.f);
    while (c != EOF && isspace(c));
    if (c == EOF) {
        r.atEnd = true;
        return false;
    }
    int n = 0;
    r.tooLong = false;
    for (; c != EOF && !isspace(c); c = fgetc(r.f)) {
        if (n < CONFIG_WORD_MAX) r.word[n++] = (char)c;
        else r.tooLong = true;
    }
    r.word[n] = 0;
    return true;
}

bool isKey(const char* word, const char* key) {
    size_t i = 0;
    for (; word[i] && key[i]; ++i)
        if (tolower((unsigned char)word[i]) != key[i]) return false;
    return word[i] == 0 && key[i] == 0;
}

// An integer value is the next word when that starts like a number (an
// optional sign, then a digit); its leading integer counts, kept within
// +-1e9. Otherwise the word stays for the next key and there is no value.
bool readNumber(WordReader& r, int& value, ConfigSetting& s) {
    if (!readWord(r)) {
        s.valueMissing = true;
        return false;
    }
    const char* w = r.word;
    const bool negative = *w == '-';
    if (*w == '-' || *w == '+') ++w;
    if (!isdigit((unsigned char)*w)) {
        r.pending = true;
        s.valueMissing = true;
        return false;
    }
    s.valueTooLong = r.tooLong;
    if (s.valueTooLong) return false;
    long long v = 0;
    for (; isdigit((unsigned char)*w); ++w)
        if (v < 1000000000) v = v * 10 + (*w - '0');
    if (v > 1000000000) v = 1000000000;
    value = (int)(negative ? -v : v);
    return true;
}

}  // namespace

ConfigFile readConfigStream(FILE* f) {
    ConfigFile config{true, {}};
    WordReader r{f, "", false, false, false};
    while (readWord(r)) {
        if (r.tooLong) continue;
        ConfigSetting s{};
        if (isKey(r.word, "ht")) {
            s.key = CONFIG_HT;
            int mb = 0;
            if (readNumber(r, mb, s) && mb < 0) s.valueNegative = true;
            if (mb < 1 || s.valueTooLong) mb = HASH_FALLBACK_MB;
            s.number = mb > CONFIG_HT_MAX_MB ? CONFIG_HT_MAX_MB : mb;
        } else if (isKey(r.word, "resign")) {
            s.key = CONFIG_RESIGN;
            int centipawns = 0;
            // A negative threshold would give up a game that is being won.
            if (readNumber(r, centipawns, s) && centipawns < 0) s.valueNegative = true;
            if (centipawns <= 0 || s.valueTooLong) centipawns = RESIGN_FALLBACK;
            s.number = centipawns;
        } else if (isKey(r.word, "threads")) {
            s.key = CONFIG_THREADS;
            int threads = 0;
            if (readNumber(r, threads, s) && threads < 0) s.valueNegative = true;
            if (threads < 1 || s.valueTooLong) threads = THREADS_FALLBACK;
            s.number = threads > CONFIG_THREADS_MAX ? CONFIG_THREADS_MAX : threads;
        } else if (isKey(r.word, "overhead")) {
            s.key = CONFIG_OVERHEAD;
            int ms = CONFIG_OVERHEAD_FALLBACK_MS;
            if (!readNumber(r, ms, s) || s.valueTooLong) ms = CONFIG_OVERHEAD_FALLBACK_MS;
            if (ms < 0) {
                s.valueNegative = true;
                ms = CONFIG_OVERHEAD_FALLBACK_MS;
            }
            s.number = ms > CONFIG_OVERHEAD_MAX_MS ? CONFIG_OVERHEAD_MAX_MS : ms;
        } else if (isKey(r.word, "elo")) {
            s.key = CONFIG_ELO;
            int elo = 0;
            if (!readNumber(r, elo, s) || s.valueTooLong) elo = 0;
            if (elo < 0) {
                s.valueNegative = true;
                elo = 0;
            }
            s.number = elo;
        } else if (isKey(r.word, "egtbdir") || isKey(r.word, "bookfile")) {
            s.key = isKey(r.word, "egtbdir") ? CONFIG_EGTBDIR : CONFIG_BOOKFILE;
            if (readWord(r)) {
                s.valueTooLong = r.tooLong;
                if (!r.tooLong) memcpy(s.word, r.word, sizeof s.word);
            } else {
                s.valueMissing = true;
            }
        } else if (isKey(r.word, "nointernalbook")) {
            s.key = CONFIG_NOINTERNALBOOK;
        } else {
            continue;
        }
        config.settings.push_back(s);
    }
    return config;
}

ConfigFile readConfigFile(const char* path) {
    FILE* f = fopen(path, "r");
    if (!f) return ConfigFile{false, {}};
    // A directory opens on some systems and not on others; it is no file
    // on any of them.
    const int first = fgetc(f);
    if (ferror(f)) {
        fclose(f);
        return ConfigFile{false, {}};
    }
    ungetc(first, f);
    ConfigFile config = readConfigStream(f);
    fclose(f);
    return config;
}
