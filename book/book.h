// The opening books: the internal book entered into the transposition table
// and the optional external book file.
//
// How the root search uses them, while the game is in its opening phase:
// - externalBookLookup(position key, move) first; a move it gives is played
//   only when it equals, as a whole 32-bit word, one of the generated legal
//   root moves (externalBookRootMove does both for a position). The root search counts its own misses (bookMisses) and calls
//   releaseExternalBook when it stops asking.
// - then the root's transposition-table slot: an entry that holds the root
//   key with depth HASH_BOOK_DEPTH is an internal-book entry, and its move
//   (hashEntryMove) is played when it is one of the legal root moves.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/move.h"
#include "engine/position.h"

// Name of the external book file; the configuration file may replace it.
extern std::string bookFileName;
// Whether the window enters the internal book at a new game (the engine
// protocols always do).
extern bool useInternalBook;
// The external book file while it is being read, else nullptr.
extern FILE* bookFile;

// Bytes of one external-book entry: a 64-bit key and a 32-bit move.
constexpr int BOOK_ENTRY_BYTES = 12;

// What a name names. Only a regular file can be a book: reading a FIFO
// waits for a writer, a device may deliver bytes without end.
enum FileKind { FILE_MISSING, FILE_REGULAR, FILE_FOLDER, FILE_SPECIAL };
FileKind fileKind(const std::string& name);

// Reads the whole file bookFileName into memory, once, when a face names
// the book: the lookups then read no file, so no search spends its time on
// it. False (and no book) unless it is a regular file that holds a book:
// Brixa's own format with at least one entry in full, or a Polyglot book
// (told apart by their bytes), with at least one move.
bool openBookFile();
// Why the last reading refused a file ("its keys are out of order", "it
// holds no move", ...); empty when there is nothing to say.
extern std::string bookFileProblem;
void closeBookFile();

// Seeds rand(), which shuffles the internal book and chooses among the
// external book's moves, from the clock to well below a second, so that
// processes started one after the other play different lines.
void seedRandomFromClock();

// Where the internal book's moves go: the position before the move and the
// move (the transposition table's hashStoreBookMove).
using BookMoveEntry = void (*)(const Position& p, Move move);

// Plays every internal line through from the start position, one line
// after the other in an order shuffled with rand(), and hands each book
// move with the position before it to enter. Leaves the game as it was.
void playInternalBook(BookMoveEntry enter);

// Brixa's own book's move for a position key. When no one named the book
// (openBookFile) since the last release, the first call reads the whole
// file bookFileName into memory: a missing file leaves no book and the next
// call looks again; a file that is no book (no regular file, too short for
// its count) is remembered as such and not read again until the next
// release or openBookFile. Among several entries with the key, one is
// chosen with rand().
bool externalBookLookup(uint64_t key, Move& move);
// The external book's move for p when it is, as a whole word, one of p's
// legal moves: a word that differs in any bit (a missing captured piece, a
// lost en-passant flag) is no move of this position. False otherwise, so
// that the caller counts a miss. A Polyglot book is asked with its own key
// of p; its legal moves of weight above 0 are drawn by weight in random
// mode, else the heaviest is played. With among given, the book answers
// only with one of those moves (a restricted root), chosen among its moves
// that are.
bool externalBookRootMove(Position& p, Move& move, const MoveList* among = nullptr);
// A book move and its weight.
struct BookChoice {
    Move move;
    uint32_t weight;
};
// The Polyglot book's moves for p that are legal there and weigh more than
// 0, in the order of the file, at most room of them; 0 when the book is no
// Polyglot book.
int polyglotBookMoves(Position& p, BookChoice* choices, int room);
// The book in memory is a Polyglot book.
bool externalBookIsPolyglot();
// Frees the external book's tables and forgets a refusal; the next lookup
// reads the file again, unless openBookFile reads it first.
void releaseExternalBook();
// The number of entries the external book holds in memory (0 when none).
uint32_t externalBookSize();
