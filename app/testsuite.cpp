#include "app/testsuite.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/game.h"
#include "engine/mode.h"
#include "engine/position.h"
#include "eval/evaluate.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "platform/platform.h"
#include "protocol/winboardreport.h"
#include "search/depthsearch.h"
#include "search/ordertables.h"
#include "search/root.h"
#include "search/engine.h"
#include "search/transposition.h"

namespace {

constexpr int SUITE_HASH_MB = 64;
// An EPD line longer than this is no position of a test suite.
constexpr int SUITE_LINE_SIZE = 1024;
constexpr float ENGINE_TIME_FACTOR = 0.4f;

// The number of the position being read, for the reader's remarks.
int suitePosition = 0;

// A key move the reader could not use is said on standard error with its
// position's number; the terminal is no GUI to tell.
void suiteReaderError(const char* text) { fprintf(stderr, "Position %d: %s\n", suitePosition, text); }

bool isKeyMove(const EpdBestMoves& best, Move m) {
    for (int i = 0; i < best.count; i++)
        if (best.moves[i] != 0 && best.moves[i] == m) return true;
    return false;
}

}  // namespace

int runTestSuite(const char* fileName, double seconds) {
    // Some systems open a folder and read nothing from it.
    std::error_code error;
    if (std::filesystem::is_directory(fileName, error)) {
        fprintf(stderr, "The test suite %s is a folder, not an EPD file\n", fileName);
        return 1;
    }
    FILE* file = fopen(fileName, "r");
    if (!file) {
        fprintf(stderr, "Cannot open the test suite %s\n", fileName);
        return 1;
    }
    const int first = fgetc(file);
    if (first == EOF) {
        fprintf(stderr, "The test suite %s holds no position\n", fileName);
        fclose(file);
        return 1;
    }
    ungetc(first, file);
    randomMode = false;
    windowMode = false;
    timeFactor = ENGINE_TIME_FACTOR;
    // Remarks (the table's size, a position the reader doubts) are printed
    // as in engine mode; the thinking is not.
    reporter = winboardReporter();
    reporter.thinking = nullptr;
    reporter.error = suiteReaderError;
    hashSizeEntries = SUITE_HASH_MB * HASH_ENTRIES_PER_MB;
    hashAllocate();
    // The budget in centiseconds is timeLimit * timeFactor.
    SearchLimits limits;
    limits.timeFactor = ENGINE_TIME_FACTOR;
    limits.timeLimit = (float)(seconds * 100.0 / ENGINE_TIME_FACTOR);
    auto context = std::make_unique<SearchContext>(limits);
    auto game = std::make_unique<Game>();
    Position& p = game->position;

    char line[SUITE_LINE_SIZE];
    int number = 0, found = 0, unused = 0;
    while (fgets(line, sizeof line, file)) {
        size_t length = strcspn(line, "\r\n");
        if (line[length] == '\0' && !feof(file)) {
            // The rest of an over-long line is skipped with it.
            int c;
            while ((c = fgetc(file)) != EOF && c != '\n') {}
        }
        line[length] = '\0';
        if (length == 0) continue;
        suitePosition = ++number;
        initEvaluation();
        const char* message = loadPosition(*game, line, true);
        // Only a position with one king a side and a key move can be judged.
        if (!*message && !playablePosition(p)) message = "Illegal position";
        if (!*message && epdBestMoves.count == 0) message = "No key move (bm) read";
        if (*message) {
            printf("%3d %s\n", number, message);
            fflush(stdout);
            unused++;
            continue;
        }
        const EpdBestMoves best = epdBestMoves;
        hashClear();
        clearOrderingTables(*context);
        uint32_t start = tickCount();
        DepthSearchResult r = searchToDepth(*context, p, MAX_ITERATION_PLIES);
        double used = (tickCount() - start) / 1000.0;
        bool hit = r.pvLength > 0 && isKeyMove(best, r.pv[0]);
        if (hit) found++;
        char san[16] = "none";
        if (r.pvLength > 0) moveToSan(p, p.sideToMove, r.pv[0], san);
        char score[24];
        const int mate = mateInMoves(r.score);
        if (mate != 0) snprintf(score, sizeof score, "mate %d", mate);
        else snprintf(score, sizeof score, "%d", r.score);
        printf("%3d %-9s %-7s %6s %7.2f s\n", number, hit ? "found" : "not found", san, score, used);
        fflush(stdout);
    }
    const bool unreadable = ferror(file) != 0;
    fclose(file);
    hashFree();
    if (unreadable) {
        fprintf(stderr, "Cannot read the test suite %s\n", fileName);
        return 1;
    }
    if (number == 0) {
        fprintf(stderr, "The test suite %s holds no position\n", fileName);
        return 1;
    }
    printf("%d of %d found\n", found, number);
    if (unused > 0) printf("%d of %d not searched\n", unused, number);
    fflush(stdout);
    return unused > 0 ? 1 : 0;
}
