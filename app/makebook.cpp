/*
 * Reads the makebook options, feeds each input file to a BookMaker and writes the book in the
 * native or the Polyglot format. startBookMaker receives the ply limit before any file is added,
 * and the files go in in command-line order. The book is written only when at least one game was
 * read and at least one move reaches the minimum game count, so no empty file is ever written.
 */
#include "app/makebook.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/bookmaker.h"

namespace {

constexpr int DEFAULT_PLIES = 20;
constexpr int DEFAULT_MIN_GAMES = 2;

// The match is case-sensitive, so only ".pgn" and ".PGN" are read as games; "x.Pgn" is read as SAN
// lines.
bool endsWith(const std::string& s, const char* end) {
    const size_t n = strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

int usage() {
    fprintf(stderr, "Usage: brixa makebook [-plies N] [-min M] [-polyglot] [-o book.bin] file.pgn|lines.txt ...\n");
    return 2;
}

// A whole number from 1 up, or 0.
int count(const char* text) {
    char* end = nullptr;
    // A trailing character leaves *end non-zero and gives 0. An empty word leaves end at the start
    // with value 0, which the range check refuses. Values above 100000 also give 0.
    const long value = strtol(text, &end, 10);
    return *end == 0 && value >= 1 && value <= 100000 ? (int)value : 0;
}

}  // namespace

int makebookCommand(int argc, const char* const* argv) {
    int plies = DEFAULT_PLIES, minGames = DEFAULT_MIN_GAMES;
    // Written to the working folder unless -o names another path.
    std::string output = "wbbbook.bin";
    std::vector<std::string> inputs;
    bool polyglot = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "-polyglot") {
            polyglot = true;
        } else if ((arg == "-plies" || arg == "-min" || arg == "-o") && i + 1 < argc) {
            const char* value = argv[++i];
            // The reference is bound even for -o, but it is written only in the number branch.
            int& number = arg == "-plies" ? plies : minGames;
            // For -o the value is taken as the path. Otherwise the parsed count is stored, and 0
            // ("-plies 0", "-min x") ends with the usage text.
            if (arg == "-o") output = value;
            else if ((number = count(value)) == 0) return usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            // Every word not starting with '-' is an input, an empty word included.
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) return usage();
    BookMaker maker;
    startBookMaker(maker, plies);
    for (const std::string& input : inputs) {
        std::vector<std::string> messages;
        const bool read = endsWith(input, ".pgn") || endsWith(input, ".PGN")
                              ? addPgnFile(maker, input.c_str(), messages)
                              : addLineFile(maker, input.c_str(), messages);
        // The first unreadable file ends the command with 1 before anything is written.
        if (!read) {
            fprintf(stderr, "makebook: cannot read %s\n", input.c_str());
            return 1;
        }
        // The reader's remarks are printed with the file's name in front and do not stop the run.
        for (const std::string& message : messages) fprintf(stderr, "%s: %s\n", input.c_str(), message.c_str());
    }
    // An empty book would replace a good one and be refused by Brixa.
    if (maker.gamesRead == 0) {
        fprintf(stderr, "makebook: no game read from the input files; no book written\n");
        return 1;
    }
    long kept = 0;
    // The comparison adds 1 for each move played by at least minGames games. With minGames 2 and
    // counts 1, 3 and 2, kept is 2.
    for (const auto& pair : maker.games) kept += pair.second >= (uint32_t)minGames;
    if (kept == 0) {
        fprintf(stderr, "makebook: no move was played by %d game%s or more; no book written\n", minGames,
                minGames == 1 ? "" : "s");
        return 1;
    }
    // Both writers return the number of entries written, or a negative value when the file could
    // not be written.
    const long entries = polyglot ? writePolyglotBookFile(maker, (uint32_t)minGames, output.c_str())
                                  : writeBookFile(maker, (uint32_t)minGames, output.c_str());
    if (entries < 0) {
        fprintf(stderr, "makebook: cannot write %s\n", output.c_str());
        return 1;
    }
    printf("%d games (%d passed over), %ld entries written to %s\n", maker.gamesRead, maker.gamesSkipped, entries,
           output.c_str());
    return 0;
}
