// Positions as FEN text: the two-stage reader (board field, then the other
// fields), the writer, position files and the best moves of an EPD line.
//
// Loading a position rebuilds the given Position and its game record only.
// A caller that loads into the game (window, WinBoard setboard, UCI
// position) must afterwards run its own game reset for what higher layers
// own: search history and killers, the driver's move counter, the window's
// flags.
#pragma once
#include "engine/game.h"
#include "engine/move.h"

constexpr const char* FEN_FORMAT_ERROR = "Invalid format in fen string";

// Room for any FEN the writer produces, with its newline and zero byte.
constexpr int FEN_TEXT_SIZE = 200;
// Longest first line read from a position file; the rest is cut.
constexpr int POSITION_LINE_MAX = 199;

constexpr int EPD_BEST_MOVES_MAX = 20;
struct EpdBestMoves {
    Move moves[EPD_BEST_MOVES_MAX];
    int count;
};
// The "bm" moves of the EPD line read last; moves the reader could not
// understand are left out.
extern EpdBestMoves epdBestMoves;

// Places the piece or empty squares of one board-field character at square
// counter k (0 = a8 ... 63 = h1) and advances k. Returns "" or
// FEN_FORMAT_ERROR. Counters past 63 accept everything.
const char* readFenBoardChar(Position& p, char c, int& k);

// Feeds the board field of fen (up to its first blank) to readFenBoardChar
// until all 64 squares are placed or a message comes back; a field that ends
// early is an error. The position must have been cleared by the caller.
const char* readFenBoard(Position& p, const char* fen);

// Reads the fields after the board: side to move, castling rights (only with
// king and rook at home), en-passant square, the two counters (not with the
// EPD flag) and, with the EPD flag, the "bm" moves into epdBestMoves. Black
// to move enters the null move into the game record first. The half-move
// counter also becomes the fifty-move count (reversiblePlies). Finishes the
// position: hash key, material, key history.
void readFenFields(Position& p, const char* text, bool epd);

// The FEN line of p with a trailing newline, cut to size bytes.
void writeFen(const Position& p, char* buffer, int size);

// Sets up the game g from a position file (".fen" appended to a name without
// a dot; its first line is read) or, with isText, from the text itself as an
// EPD line. Returns "" with the position as the game's start, or returns
// "Cannot open input position file" (nothing changed) or the board reader's
// message, leaving the initial position set up and the standard start.
const char* loadPosition(Game& g, const char* nameOrText, bool isText);

// Sets up g from a FEN text with its counters (a position pasted as text),
// with the results of loadPosition.
const char* loadFenText(Game& g, const char* fen);

// Writes the FEN line of p to a file (".fen" appended to a name without a
// dot). Returns "" or "Cannot open output file" / "Cannot write output file".
const char* savePosition(const Position& p, const char* name);
