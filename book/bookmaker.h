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

// How a game ended, as far as it is known.
enum BookGameResult { RESULT_UNKNOWN, WHITE_WON, BLACK_WON, GAME_DRAWN };

// A move of a Polyglot book being made: the games that played it and its
// points from the mover's side (2 a win, 1 a draw).
struct PolyglotTally {
    uint32_t games;
    uint64_t points;
};

struct BookMaker {
    // Plies of each game that count, from its start.
    int maxPlies;
    // Games that played each (position key, move) pair, keys ascending as
    // unsigned numbers and equal keys together, as the file wants them.
    std::map<std::pair<uint64_t, Move>, uint32_t> games;
    // The same for a Polyglot book: its position keys and move codes.
    std::map<std::pair<uint64_t, uint16_t>, PolyglotTally> polyglot;
    int gamesRead;
    int gamesSkipped;
};

void startBookMaker(BookMaker& maker, int maxPlies);

// Counts one game given as its moves from the start position; a move that
// comes twice in one position of the game counts once. A game of unknown
// result (a SAN line, a PGN game marked "*") counts as drawn.
void addBookGame(BookMaker& maker, const std::vector<Move>& moves, BookGameResult result = RESULT_UNKNOWN);

// The result a PGN game's text gives: its Result tag, else the result
// that ends its moves.
BookGameResult pgnGameResult(const std::string& text);

// Counts every game of a PGN file, read as annotate reads it (any tags,
// or movetext without tags). Games set up from a position and games with a
// move that cannot be read or played are passed over; the messages name
// each, and the tags that could not be read. False when the file cannot
// be opened.
bool addPgnFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages);

// Counts every line of a text file of SAN lines (one line per row, move
// numbers allowed, "#" begins a comment row). False when the file cannot be
// opened; a line that does not read is reported and counted up to the bad
// move.
bool addLineFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages);

// Writes the pairs that at least minGames games played as a book file.
// Returns the number of entries, or -1 when the file cannot be written.
long writeBookFile(const BookMaker& maker, uint32_t minGames, const char* fileName);

// Writes the moves that at least minGames games played as a Polyglot book:
// the weight of a move is 2 x wins + draws from the mover's side, scaled
// down together when the largest does not fit 16 bits; moves of weight 0
// are left out. Returns the number of entries, or -1 when the file cannot
// be written.
long writePolyglotBookFile(const BookMaker& maker, uint32_t minGames, const char* fileName);
