// "brixa annotate GAME.pgn [SECONDS] [-depth N] [-nodes N] [-threads N]
// [-jobs N] [-games A-B] [-o OUT.pgn] [-resume] [-graph DIR] [-syzygy PATH] [-quiet]":
// every game of a PGN file searched move by move and written back as PGN
// with the engine's judgement, and an evaluation graph per game.
#pragma once
#include <string>
#include <vector>

struct AnnotateOptions {
    std::string input;
    // Per position: seconds, and a depth and a node count (0: none). With a
    // depth or a node count and no seconds the clock sets no limit.
    double seconds = 0;
    bool secondsGiven = false;
    int depth = 0;
    long long nodes = 0;
    // Searching threads per position; 0 takes brixa.ini's threads, else 1.
    int threads = 0;
    // Games annotated at once, each job a worker process of its own.
    int jobs = 1;
    // A worker (-worker) annotates the games of the range that its standard
    // input names, one number a line in rising order, and writes them
    // framed for the process that started it.
    bool worker = false;
    // The games annotated, numbered as in the input; lastGame 0 for all
    // to the end.
    long long firstGame = 1;
    long long lastGame = 0;
    std::string output;       // empty: standard output
    bool resume = false;      // go on after the complete games of output
    std::string graphFolder;  // empty: no graphs
    bool quiet = false;       // no progress
    // Syzygy table folders (-syzygy, else brixa.ini's syzygypath); empty:
    // none.
    std::string syzygyPath;
    // Why parseAnnotateArguments refused the arguments, said with the usage.
    std::string problem;
};

// Reads the arguments after "annotate"; false for a wrong argument list.
bool parseAnnotateArguments(int argc, const char* const* argv, AnnotateOptions& options);

// Annotates the games one at a time as they are read; progress and
// problems go to standard error. The exit code: 0, 1 when a game could not
// be read (the others are annotated), 2 when the file holds no game or no
// PGN, or when a file cannot be read or written.
int runAnnotate(const AnnotateOptions& options);

// The command: the usage text and exit code 2 for a wrong argument list.
int annotateCommand(int argc, const char* const* argv);
