// Games as PGN text: the saver writes eight tag prompts and the moves in SAN
// with move numbers; the loader reads that text and ordinary PGN (tags,
// comments in braces, move numbers, results) and replays the moves into the
// game record.
#pragma once
#include <cstdio>
#include <string>
#include "engine/game.h"
#include "engine/position.h"

// The saver's line buffer: one move pair with its number.
constexpr int PGN_LINE_SIZE = 200;
// Longest token the loader keeps; a longer one (no move is) stops the
// loading.
constexpr int PGN_TOKEN_MAX = 100;

// The SAN text of m, a legal move of p, as the file writes it (no check
// marks), checked to read back as that move. text holds MOVE_TEXT_SIZE
// bytes.
void sanForFile(Position& p, Move m, char* text);

// A file name without a "." gets ".pgn".
std::string completeGameFileName(const char* name);

// Writes the game g to a file: the eight tag prompts, for a game from a
// set-up position its start as SetUp and FEN tags, then the moves. Returns
// "", "Cannot open output file" or "Cannot write output file".
// A finished game's result ("1-0", "0-1", "1/2-1/2") fills the Result tag
// and follows the moves; "" leaves the tag to be filled in.
const char* saveGame(const Game& g, const char* fileName, const char* result = "");

// Replays the game of a file into g, which the caller has set up at the
// standard start (the window's Load Game resets before it loads); a FEN tag
// sets up its position instead and keeps it as the game's start. Returns
// "", "Cannot open input game file", "Wrong file type?" (the file does not
// begin with "["; nothing changed), "Invalid input file (not starting with
// [Event...])" (nothing changed), "Invalid format in fen string" (a FEN tag
// that cannot be read; no move is played) or "Input file not read until the
// end": a move could not be read, was not legal or did not fit in
// the game record; the moves before it stay played.
const char* loadGame(Game& g, const char* fileName);
// The same from an open stream, which stays open.
const char* loadGameFromStream(Game& g, FILE* f);
