#include "app/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/annotate.h"
#include "app/benchcommand.h"
#include "app/testsuite.h"

namespace {

// The longest test-suite budget per position: a day.
constexpr double MAX_SUITE_SECONDS = 86400.0;

int usage() {
    fprintf(stderr,
            "Usage: brixa bench [depth from 1 to 35] [threads from 1 to 64]\n       brixa testsuite FILE SECONDS\n"
            "       brixa annotate GAME.pgn [SECONDS] [-depth N] [-nodes N] [-threads N] [-jobs N]\n"
            "                      [-games A-B] [-o OUT.pgn] [-resume] [-graph DIR] [-quiet]\n");
    return 2;
}

}  // namespace

bool runCommandLine(int argc, const char* const* argv, int& exitCode) {
    if (argc < 2) return false;
    if (strcmp(argv[1], "bench") == 0) {
        int depth = argc >= 3 ? parseBenchDepth(argv[2]) : BENCH_DEFAULT_DEPTH;
        int threads = argc >= 4 ? parseBenchThreads(argv[3]) : 1;
        exitCode = depth == 0 || threads == 0 || argc > 4 ? usage() : runBenchCommand(depth, threads);
        return true;
    }
    if (strcmp(argv[1], "testsuite") == 0) {
        char* end = nullptr;
        double seconds = argc == 4 ? strtod(argv[3], &end) : 0.0;
        bool valid = argc == 4 && end != argv[3] && *end == '\0' && seconds > 0.0 && seconds <= MAX_SUITE_SECONDS;
        exitCode = valid ? runTestSuite(argv[2], seconds) : usage();
        return true;
    }
    if (strcmp(argv[1], "annotate") == 0) {
        exitCode = annotateCommand(argc, argv);
        return true;
    }
    return false;
}
