// Opening lines as text: moves in short algebraic notation from the start
// position, as the internal book's source and the book maker read them.
#pragma once
#include <string>
#include <vector>

#include "engine/move.h"

// Which side's moves of a line the internal book enters; the other side's
// moves are only played through.
enum BookSide { BOOK_BOTH_SIDES, BOOK_WHITE_ONLY, BOOK_BLACK_ONLY };

// The longest line either reader takes.
constexpr int MAX_BOOK_LINE_PLIES = 64;

// Reads SAN moves (move numbers such as "1." or "12..." are skipped) from
// the start position into moves: the legal move words as the generator
// makes them. False with a message naming the first move that is not a
// legal move, or the ply beyond MAX_BOOK_LINE_PLIES.
bool readSanLine(const std::string& text, std::vector<Move>& moves, std::string& message);

// One line of the internal book's source: the side word ("both", "white",
// "black"), an optional weight ("x3": the line is referenced three times)
// and the SAN moves.
struct BookSourceLine {
    BookSide side;
    int weight;
    std::vector<Move> moves;
};

// False with a message for a line that does not read; blank lines and
// lines beginning with "#" are no lines (empty is set, true returned).
bool readBookSourceLine(const std::string& text, BookSourceLine& line, bool& empty, std::string& message);

// Whether the book enters the move at ply index i (0 = White's first).
inline bool bookEntersPly(BookSide side, int i) {
    return side == BOOK_BOTH_SIDES || (side == BOOK_WHITE_ONLY) == (i % 2 == 0);
}
