/*
 * Reads the settings file once at start-up and applies each setting in file order. Numbers pass
 * through the clamp helpers into the hash, resign, thread, overhead and level globals, and paths
 * start the tablebase, Syzygy and book readers. Each outcome is printed, or in window mode shown
 * through configurationMessageBox when one is installed. A book report is made even when no
 * setting names a book, and the hash allocation runs only after every setting has been applied.
 */
#include "protocol/configure.h"

#include <cstdio>
#include <string>

#include "book/book.h"
#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/mode.h"
#include "notation/config.h"
#include "protocol/timecontrol.h"
#include "search/driver.h"
#include "search/parallel.h"
#include "search/strength.h"
#include "search/transposition.h"

void (*configurationMessageBox)(const char* text, const char* caption) = nullptr;

namespace {

// Turns a key back into its name in brixa.ini for the warnings; any key not listed,
// CONFIG_NOINTERNALBOOK among them, gives "nointernalbook".
const char* keyName(ConfigKey key) {
    switch (key) {
        case CONFIG_HT: return "ht";
        case CONFIG_RESIGN: return "resign";
        case CONFIG_EGTBDIR: return "egtbdir";
        case CONFIG_BOOKFILE: return "bookfile";
        case CONFIG_THREADS: return "threads";
        case CONFIG_OVERHEAD: return "overhead";
        case CONFIG_ELO: return "elo";
        case CONFIG_SYZYGYPATH: return "syzygypath";
        default: return "nointernalbook";
    }
}

// Reads the external book file bookFileName, once, and says whether it is
// used. A missing file is the normal case and says nothing; so does a
// folder.
void reportBookFile() {
    const char* name = bookFileName.c_str();
    const FileKind kind = fileKind(bookFileName);
    // The book is opened whatever kind the file is; only the report below depends on the kind.
    const bool used = openBookFile();
    char text[CONFIG_WORD_MAX + 160];
    // Reading a FIFO or a device would block or never end.
    if (kind == FILE_SPECIAL) {
        snprintf(text, sizeof text, "External opening book (%s) is no regular file and not used.", name);
    } else if (kind != FILE_REGULAR) {
        return;
    } else if (!used) {
        if (bookFileProblem.empty())
            snprintf(text, sizeof text, "External opening book (%s) is no book and not used.", name);
        else
            snprintf(text, sizeof text, "External opening book (%s) is no book: %s.", name, bookFileProblem.c_str());
    } else if (!windowMode) {
        // Console mode prints its own wording of success here; window mode goes on to the box text
        // below.
        printf("External opening book (%s) used.\n", name);
        return;
    } else {
        snprintf(text, sizeof text, "External openings book %s found.", name);
    }
    // In window mode without an installed box function the message is dropped.
    if (!windowMode) printf("%s\n", text);
    else if (configurationMessageBox) configurationMessageBox(text, "Openings book");
}

bool isNumberKey(ConfigKey key) {
    return key == CONFIG_HT || key == CONFIG_RESIGN || key == CONFIG_THREADS || key == CONFIG_OVERHEAD ||
           key == CONFIG_ELO;
}

// The warnings are printed first, yet the switch still runs: the path keys skip an empty word
// themselves, while the number keys take s.number as the reader left it.
void applySetting(const ConfigSetting& s) {
    if (s.valueMissing)
        printf("Value of %s in brixa.ini is %s and not used.\n", keyName(s.key),
               isNumberKey(s.key) ? "missing or no number" : "missing");
    if (s.valueTooLong) printf("Value of %s in brixa.ini is too long and not used.\n", keyName(s.key));
    if (s.valueNegative) printf("Value of %s in brixa.ini is below 0 and not used.\n", keyName(s.key));
    switch (s.key) {
        case CONFIG_HT:
            // Megabytes become entries: a value of 64 gives 64 * HASH_ENTRIES_PER_MB entries.
            hashSizeEntries = (uint32_t)s.number * HASH_ENTRIES_PER_MB;
            break;
        case CONFIG_RESIGN:
            resignValue = s.number;
            break;
        case CONFIG_EGTBDIR:
            if (!s.word[0]) break;
            tablebaseDirectory = s.word;
            // The count box appears only when tablebaseInit succeeds in window mode; console mode
            // reports nothing here.
            if (tablebaseInit(s.word) && windowMode && configurationMessageBox) {
                char text[64];
                snprintf(text, sizeof text, "%d piece endgame tablebases found\n", maxTablebasePieces);
                configurationMessageBox(text, "EGTBs in use");
            }
            break;
        case CONFIG_BOOKFILE:
            if (!s.word[0]) break;
            bookFileName = s.word;
            reportBookFile();
            break;
        case CONFIG_SYZYGYPATH: {
            if (!s.word[0]) break;
            syzygyPath = s.word;
            std::string text;
            // Every line syzygyInit returns ends with a newline and all of them go out as one
            // text.
            for (const std::string& line : syzygyInit(s.word)) text += line + "\n";
            if (windowMode && configurationMessageBox) configurationMessageBox(text.c_str(), "Syzygy tablebases");
            else fputs(text.c_str(), stdout);
            break;
        }
        case CONFIG_NOINTERNALBOOK:
            useInternalBook = false;
            break;
        case CONFIG_OVERHEAD:
            moveOverheadMs = clampMoveOverhead(s.number);
            break;
        case CONFIG_ELO:
            levelElo = clampLevelElo(s.number);
            if (!windowMode && levelElo != FULL_STRENGTH) printf("Playing at a level of Elo %d.\n", levelElo);
            break;
        case CONFIG_THREADS:
            searchThreads = clampThreads(s.number);
            if (!windowMode) printf("Searching with %d thread%s.\n", searchThreads, searchThreads == 1 ? "" : "s");
            break;
    }
    // Flushed after every setting so that each report is out before the next setting's work
    // starts.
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
    // The default book is used whenever it is there: say so, or why not.
    bool bookNamed = false;
    // Only a book setting with a nonempty word counts, matching the settings applySetting acted
    // on; otherwise reportBookFile runs with bookFileName as it already stands.
    for (const ConfigSetting& s : config.settings) bookNamed |= s.key == CONFIG_BOOKFILE && s.word[0];
    if (!bookNamed) reportBookFile();
    fflush(stdout);
    hashAllocate();
    printf("We will giveup if %d points behind.\n", resignValue);
    fflush(stdout);
}
