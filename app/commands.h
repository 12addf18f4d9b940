// Commands given on the command line instead of a GUI's first line:
//   brixa bench [depth]           the search's signature on a fixed set
//   brixa testsuite FILE SECONDS  an EPD test suite, found key moves counted
//   brixa annotate GAME.pgn ...   the games of a file judged move by move
//   brixa perft DEPTH [FEN]       leaves of the move tree, with their speed
//   brixa makebook|tbgen|tbcompress|tbcheck ...   the book and tablebase tools
//   brixa --help, brixa --version
#pragma once

// Runs the command named by argv[1]; false (and nothing done) when there are
// no arguments, so that the program is the engine or the window. An unknown
// word is refused with exit code 2. exitCode is the process's exit code.
bool runCommandLine(int argc, const char* const* argv, int& exitCode);
