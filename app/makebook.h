// "brixa makebook [-plies N] [-min M] [-o book.bin] games.pgn lines.txt ...":
// an external opening book ("wbbbook.bin" format) from your games. Files
// ending in ".pgn" are read as PGN games, other files as SAN lines, one line
// per row. Each position of a game's first N plies (default 20) with the
// move played in it goes into the book when at least M games (default 2)
// played that move there.
#pragma once

// Takes the words after "brixa" (argv[0] is "makebook"); returns the
// process's exit code: 0, 1 when nothing could be read or written, 2 on bad
// arguments.
int makebookCommand(int argc, const char* const* argv);
