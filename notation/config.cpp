#include "notation/config.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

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
        } else if (isKey(r.word, "egtbdir") || isKey(r.word, "bookfile") || isKey(r.word, "syzygypath")) {
            s.key = isKey(r.word, "egtbdir") ? CONFIG_EGTBDIR
                    : isKey(r.word, "bookfile") ? CONFIG_BOOKFILE : CONFIG_SYZYGYPATH;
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

namespace {

bool isBlank(char c) { return isspace((unsigned char)c) != 0; }

// The text without its "elo" keys that have a number value: whole words
// only, compared in lower case as the reader does.
std::string withoutElo(const std::string& text) {
    std::string kept;
    size_t at = 0;
    while (at < text.size()) {
        if (isBlank(text[at])) {
            kept += text[at++];
            continue;
        }
        size_t end = at;
        while (end < text.size() && !isBlank(text[end])) end++;
        const std::string word = text.substr(at, end - at);
        if (!isKey(word.c_str(), "elo")) {
            kept += word;
            at = end;
            continue;
        }
        // The key goes with its number; without one it is no setting (a
        // word of a remark, say) and stays.
        size_t next = end;
        while (next < text.size() && isBlank(text[next])) next++;
        size_t valueEnd = next;
        if (valueEnd < text.size() && (text[valueEnd] == '-' || text[valueEnd] == '+')) valueEnd++;
        if (valueEnd < text.size() && isdigit((unsigned char)text[valueEnd])) {
            while (valueEnd < text.size() && !isBlank(text[valueEnd])) valueEnd++;
            at = valueEnd;
        } else {
            kept += word;
            at = end;
        }
    }
    return kept;
}

}  // namespace

bool saveConfigElo(const char* path, int elo) {
    std::string text;
    if (FILE* f = fopen(path, "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        const bool failed = ferror(f) != 0;
        fclose(f);
        if (failed) return false;
    }
    text = withoutElo(text);
    // The old level's line, now empty, goes with the blanks at the end.
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    if (!text.empty()) text += '\n';
    text += "elo " + std::to_string(elo) + "\n";
    const std::string fresh = std::string(path) + ".new";
    FILE* out = fopen(fresh.c_str(), "wb");
    if (!out) return false;
    const bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
    if (fclose(out) != 0 || !written) {
        remove(fresh.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(fresh, path, error);
    if (error) remove(fresh.c_str());
    return !error;
}
