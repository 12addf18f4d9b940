#include "protocol/configure.h"

#include <cstdio>

#include "book/book.h"
#include "egtb/tablebase.h"
#include "engine/mode.h"
#include "notation/config.h"
#include "protocol/timecontrol.h"
#include "search/driver.h"
#include "search/parallel.h"
#include "search/transposition.h"

void (*configurationMessageBox)(const char* text, const char* caption) = nullptr;

namespace {

const char* keyName(ConfigKey key) {
    switch (key) {
        case CONFIG_HT: return "ht";
        case CONFIG_RESIGN: return "resign";
        case CONFIG_EGTBDIR: return "egtbdir";
        case CONFIG_BOOKFILE: return "bookfile";
        case CONFIG_THREADS: return "threads";
        case CONFIG_OVERHEAD: return "overhead";
        default: return "nointernalbook";
    }
}

void applySetting(const ConfigSetting& s) {
    if (s.valueTooLong) printf("Value of %s in brixa.ini is too long and not used.\n", keyName(s.key));
    if (s.valueNegative) printf("Value of %s in brixa.ini is below 0 and not used.\n", keyName(s.key));
    switch (s.key) {
        case CONFIG_HT:
            hashSizeEntries = (uint32_t)s.number * HASH_ENTRIES_PER_MB;
            break;
        case CONFIG_RESIGN:
            resignValue = s.number;
            break;
        case CONFIG_EGTBDIR:
            if (!s.word[0]) break;
            tablebaseDirectory = s.word;
            if (tablebaseInit(s.word) && windowMode && configurationMessageBox) {
                char text[64];
                snprintf(text, sizeof text, "%d piece endgame tablebases found\n", maxTablebasePieces);
                configurationMessageBox(text, "EGTBs in use");
            }
            break;
        case CONFIG_BOOKFILE:
            if (!s.word[0]) break;
            bookFileName = s.word;
            // Reading a FIFO or a device would block or never end.
            if (fileKind(s.word) == FILE_SPECIAL) {
                char text[CONFIG_WORD_MAX + 64];
                snprintf(text, sizeof text, "External opening book (%s) is no regular file and not used.", s.word);
                if (!windowMode) printf("%s\n", text);
                else if (configurationMessageBox) configurationMessageBox(text, "Openings book");
            } else if (openBookFile()) {
                if (!windowMode) {
                    printf("External opening book (%s) used.\n", s.word);
                } else if (configurationMessageBox) {
                    char text[CONFIG_WORD_MAX + 64];
                    snprintf(text, sizeof text, "External openings book %s found.", s.word);
                    configurationMessageBox(text, "Openings book");
                }
            } else if (!bookFileProblem.empty()) {
                char text[CONFIG_WORD_MAX + 96];
                snprintf(text, sizeof text, "External opening book (%s) is no book: %s.", s.word, bookFileProblem.c_str());
                if (!windowMode) printf("%s\n", text);
                else if (configurationMessageBox) configurationMessageBox(text, "Openings book");
            }
            break;
        case CONFIG_NOINTERNALBOOK:
            useInternalBook = false;
            break;
        case CONFIG_OVERHEAD:
            moveOverheadMs = clampMoveOverhead(s.number);
            break;
        case CONFIG_THREADS:
            searchThreads = clampThreads(s.number);
            if (!windowMode) printf("Searching with %d thread%s.\n", searchThreads, searchThreads == 1 ? "" : "s");
            break;
    }
    fflush(stdout);
}

}  // namespace

void startUpConfiguration() {
    const ConfigFile config = readConfigFile(CONFIG_FILE_NAME);
    if (!config.found) {
        printf("No file brixa.ini found.\n");
    } else {
        printf("File brixa.ini found.\n");
        for (const ConfigSetting& s : config.settings) applySetting(s);
    }
    fflush(stdout);
    hashAllocate();
    printf("We will giveup if %d points behind.\n", resignValue);
    fflush(stdout);
}
