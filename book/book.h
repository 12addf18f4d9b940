// The opening books: the internal book entered into the transposition table
// and the optional external book file.
#pragma once
#include <cstdio>
#include <string>

// Name of the external book file; the configuration file may replace it.
extern std::string bookFileName;
// Whether the window enters the internal book at a new game (the engine
// protocols always do).
extern bool useInternalBook;
// The external book file while it is open, else nullptr. The first book
// lookup closes it and reads the file into memory.
extern FILE* bookFile;

// Bytes of one external-book entry: a 64-bit key and a 32-bit move.
constexpr int BOOK_ENTRY_BYTES = 12;

// Closes any open book file and opens bookFileName for binary reading; false
// (and no file open) unless it holds at least one entry in full.
bool openBookFile();
void closeBookFile();
