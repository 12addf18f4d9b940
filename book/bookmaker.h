// Making an external book file from games: every position of the first
// plies of each game with the move played in it, kept when enough games
// played that move there.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/move.h"

struct BookMaker {
    // Plies of each game that count, from its start.
    int maxPlies;
    // Games that played each (position key, move) pair, keys ascending as
    // unsigned numbers and equal keys together, as the file wants them.
    std::map<std::pair<uint64_t, Move>, uint32_t> games;
    int gamesRead;
    int gamesSkipped;
};

void startBookMaker(BookMaker& maker, int maxPlies);

// Counts one game given as its moves from the start position; a move that
// comes twice in one position of the game counts once.
void addBookGame(BookMaker& maker, const std::vector<Move>& moves);

// Counts every game of a PGN file. Games set up from a FEN position are
// passed over; a game with a move that cannot be read counts up to that
// move. The messages name each game that was cut short or passed over.
// False when the file cannot be opened.
bool addPgnFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages);

// Counts every line of a text file of SAN lines (one line per row, move
// numbers allowed, "#" begins a comment row). False when the file cannot be
// opened; a line that does not read is reported and counted up to the bad
// move.
bool addLineFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages);

// Writes the pairs that at least minGames games played as a book file.
// Returns the number of entries, or -1 when the file cannot be written.
long writeBookFile(const BookMaker& maker, uint32_t minGames, const char* fileName);
