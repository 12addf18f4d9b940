// Commands given on the command line instead of a GUI's first line:
//   brixa bench [depth]           the search's signature on a fixed set
//   brixa testsuite FILE SECONDS  an EPD test suite, found key moves counted
//   brixa annotate GAME.pgn ...   the games of a file judged move by move
//   brixa perft DEPTH [FEN]       leaves of the move tree, with their speed
#pragma once

// Runs the command named by argv[1], if it is one; false (and nothing done)
// when there is no such command. exitCode is the process's exit code.
bool runCommandLine(int argc, const char* const* argv, int& exitCode);
