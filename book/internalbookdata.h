// The internal book's lines in their compiled form. A line is a sequence of
// two-byte moves ended by a zero byte: the from-square, then the to-square
// plus BOOK_PLAY_THROUGH when the move is only played through and not
// entered. A line whose last move goes to a1 (unmarked, byte 0) has an odd
// length: that to-byte is the terminator.
#pragma once
#include <cstdint>

// Squares by name, a1 = 0 ... h8 = 63, for the compiled lines.
enum : uint8_t {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8
};

// Added to a to-square: the move is made but not entered into the book.
constexpr uint8_t BOOK_PLAY_THROUGH = 64;

// The line references; a line that appears more than once is entered more
// often and so stays more often.
extern const uint8_t* const internalBookReferences[];
extern const int internalBookReferenceCount;
