/*
 * Dispatches the first command-line word to the command that handles it and sets the process's
 * exit code. The arguments of bench and testsuite are checked here. perft and annotate get the
 * whole argv. The book and tablebase tools get it shifted by one, so their own name is their
 * argv[0]. Once there is any argument the call reports it handled, and a word that matches nothing
 * ends with exit code 2.
 */
#include "app/commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/annotate.h"
#include "app/benchcommand.h"
#include "app/perftcommand.h"
#include "app/makebook.h"
#include "app/tbtools.h"
#include "app/testsuite.h"
#include "engine/mode.h"

namespace {

// The longest test-suite budget per position: a day.
constexpr double MAX_SUITE_SECONDS = 86400.0;

// Writes the short synopsis to standard error and returns 2, the exit code for bad arguments, so
// each caller can assign the result straight to exitCode.
int usage() {
    fprintf(stderr,
            "Usage: brixa bench [depth from 1 to 35] [threads from 1 to 64]\n       brixa testsuite FILE SECONDS\n"
            "       brixa annotate GAME.pgn [SECONDS] [-depth N] [-nodes N] [-threads N] [-jobs N]\n"
            "                      [-games A-B] [-o OUT.pgn] [-resume] [-graph DIR] [-syzygy PATH] [-quiet]\n"
            "       brixa perft DEPTH [FEN]\n"
            "       brixa --help lists every command\n");
    return 2;
}

// Writes to standard output rather than standard error and returns 0; productName fills the text's
// single %s.
int help() {
    printf("%s, a chess engine and a chess program.\n"
           "\n"
           "Faces:\n"
           "  brixa                a GUI's engine: the first line on standard input, \"xboard\" or \"uci\",\n"
           "                       chooses the WinBoard protocol or UCI; brixa.exe started without\n"
           "                       a GUI opens its window\n"
           "\n"
           "Commands:\n"
           "  brixa bench [DEPTH] [THREADS]      30 fixed positions searched; the last line, the node\n"
           "                                     count, is the search's signature\n"
           "  brixa perft DEPTH [FEN]            the leaf nodes of the move tree to DEPTH\n"
           "  brixa testsuite FILE SECONDS       every position of an EPD suite searched; key moves found\n"
           "  brixa annotate GAME.pgn [SECONDS] [-depth N] [-nodes N] [-threads N] [-jobs N]\n"
           "                 [-games A-B] [-o OUT.pgn] [-resume] [-graph DIR] [-syzygy PATH] [-quiet]\n"
           "                                     every move of the games judged, written back as PGN\n"
           "  brixa makebook [-plies N] [-min M] [-polyglot] [-o BOOK] FILE...\n"
           "                                     an opening book from games (.pgn) and SAN lines\n"
           "  brixa tbgen DIR CLASS...           endgame tablebases of three or four pieces made in DIR\n"
           "  brixa tbcompress IN OUT            a tablebase file written as a compressed container\n"
           "  brixa tbcheck DIR CLASS...         the tables of DIR checked against their own moves\n"
           "  brixa --help, -h, help             this text\n"
           "  brixa --version                    the name and version\n"
           "\n"
           "Files in the working folder: brixa.ini, wbbbook.bin, noRandomB.txt, epdNr.txt, tb/.\n"
           "More in the manual page: man 6 brixa (brixa.txt beside brixa.exe).\n",
           productName);
    return 0;
}

}  // namespace

// False comes back only when there is no word after the program name; every other path sets
// exitCode and returns true.
bool runCommandLine(int argc, const char* const* argv, int& exitCode) {
    if (argc < 2) return false;
    if (strcmp(argv[1], "bench") == 0) {
        // A missing depth takes BENCH_DEFAULT_DEPTH, while a given one that the parser rejects
        // becomes 0. For example, "brixa bench 40" gives 0, and the next check turns that into the
        // usage text with exit code 2.
        int depth = argc >= 3 ? parseBenchDepth(argv[2]) : BENCH_DEFAULT_DEPTH;
        int threads = argc >= 4 ? parseBenchThreads(argv[3]) : 1;
        // argc > 4 refuses any word after the thread count, as in "brixa bench 8 2 x".
        exitCode = depth == 0 || threads == 0 || argc > 4 ? usage() : runBenchCommand(depth, threads);
        return true;
    }
    if (strcmp(argv[1], "testsuite") == 0) {
        char* end = nullptr;
        // strtod runs only with exactly four words. Otherwise end stays null, and the argc == 4
        // test that leads the next expression keeps it from being read.
        double seconds = argc == 4 ? strtod(argv[3], &end) : 0.0;
        // end != argv[3] refuses a word with no number in it, and *end == '\0' refuses trailing
        // text such as "5s". The range is above zero and at most a day, so "0.5" passes while "0"
        // and "90000" are refused.
        bool valid = argc == 4 && end != argv[3] && *end == '\0' && seconds > 0.0 && seconds <= MAX_SUITE_SECONDS;
        exitCode = valid ? runTestSuite(argv[2], seconds) : usage();
        return true;
    }
    if (strcmp(argv[1], "perft") == 0) {
        exitCode = runPerftCommand(argc, argv);
        return true;
    }
    if (strcmp(argv[1], "annotate") == 0) {
        exitCode = annotateCommand(argc, argv);
        return true;
    }
    // The tools take the words after "brixa", their own name first.
    struct Tool {
        const char* name;
        int (*run)(int argc, const char* const* argv);
    };
    // Each tool is looked up by exact name, and the names are distinct, so the order of the
    // entries does not matter.
    static const Tool tools[] = {{"makebook", makebookCommand},
                                 {"tbgen", tbgenCommand},
                                 {"tbcompress", tbcompressCommand},
                                 {"tbcheck", tbcheckCommand}};
    for (const Tool& tool : tools)
        if (strcmp(argv[1], tool.name) == 0) {
            // The shift hands each tool the words after "brixa": "brixa tbgen dir kqk" reaches
            // tbgenCommand as argc 3 with argv[0] "tbgen".
            exitCode = tool.run(argc - 1, argv + 1);
            return true;
        }
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "help") == 0) {
        // A help word followed by anything else is treated as bad arguments.
        exitCode = argc == 2 ? help() : usage();
        return true;
    }
    if (strcmp(argv[1], "--version") == 0) {
        // The name is printed only when "--version" stands alone; with more words the usage text
        // and exit code 2 follow.
        if (argc == 2) printf("%s\n", productName);
        exitCode = argc == 2 ? 0 : usage();
        return true;
    }
    // Returning true here keeps main from going on to engine mode with a word it cannot use.
    fprintf(stderr, "Unknown command %s: brixa --help lists the commands.\n", argv[1]);
    exitCode = 2;
    return true;
}
