// Polyglot opening books: 16-byte entries, every number highest byte first
// (a 64-bit position key, a 16-bit move, a 16-bit weight and 32 bits of
// learning data that Brixa neither reads nor writes), sorted by key.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/position.h"

constexpr int POLYGLOT_ENTRY_BYTES = 16;
// Larger files are refused before anything is read: about 134 million
// entries, far beyond the books people use.
constexpr uint64_t POLYGLOT_MAX_BYTES = 1ULL << 31;

struct PolyglotEntry {
    uint64_t key;
    uint16_t move;
    uint16_t weight;
};

// The position's key as the format defines it: pieces, castling rights, the
// en-passant file only when a pawn of the side to move stands beside the
// pawn that has just advanced two squares, and White to move.
uint64_t polyglotKey(const Position& p);

// The legal move of p that a Polyglot move code names (castling written as
// the king taking its own rook), or 0 when it names none.
Move polyglotMoveWord(Position& p, uint16_t code);
// The Polyglot code of a legal move of p.
uint16_t polyglotMoveCode(const Position& p, Move m);

// What a file of the given size holds, judged by its bytes.
enum PolyglotCheck {
    POLYGLOT_BOOK,
    POLYGLOT_NOT_ITS_SHAPE,
    POLYGLOT_UNSORTED,
    POLYGLOT_TOO_LARGE,
    POLYGLOT_IMPOSSIBLE_MOVE,  // a move code that is a move on no board
    POLYGLOT_NO_MOVE,          // no entry names a move (a file of zeros)
};
struct PolyglotVerdict {
    PolyglotCheck check;
    // For POLYGLOT_IMPOSSIBLE_MOVE: the entry (from 1) and its code.
    uint64_t entry;
    uint16_t code;
};
// The size fits the format: whole entries, with one stray byte at the end
// tolerated (some published books carry it), and at least one entry.
bool polyglotShape(uint64_t size);
// Reads the whole file f of that size into entries (cleared first) and says
// whether it is a book: keys in order, every move code one that can be a
// move on some board, and at least one move. Entries stay only for a book.
PolyglotVerdict readPolyglotBook(FILE* f, uint64_t size, std::vector<PolyglotEntry>& entries);

// One entry as its 16 bytes (learning data 0).
void writePolyglotEntry(unsigned char* bytes, const PolyglotEntry& e);
