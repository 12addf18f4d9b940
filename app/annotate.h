// "brixa annotate GAME.pgn [SECONDS] [-o OUT.pgn] [-graph DIR]": every game
// of a PGN file searched move by move and written back as PGN with the
// engine's judgement, and an evaluation graph per game.
#pragma once
#include <string>
#include <vector>

struct AnnotateOptions {
    std::string input;
    double seconds;
    std::string output;     // empty: standard output
    std::string graphFolder;  // empty: no graphs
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
