#include "book/book.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "book/internalbookdata.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/move.h"
#include "engine/movegen.h"

std::string bookFileName = "wbbbook.bin";
bool useInternalBook = true;
FILE* bookFile = nullptr;

// A book file holds its entry count and then that many keys and moves. A
// directory (which some systems open), an empty or a cut file is no book.
static bool holdsABook(FILE* f) {
    unsigned char count[4];
    if (fread(count, 1, sizeof count, f) != sizeof count) return false;
    const uint64_t entries = count[0] | count[1] << 8 | count[2] << 16 | (uint64_t)count[3] << 24;
    if (entries == 0 || fseek(f, 0, SEEK_END) != 0) return false;
    const long size = ftell(f);
    return size >= 0 && (uint64_t)size >= sizeof count + entries * BOOK_ENTRY_BYTES;
}

// The name of the last file the lookup found to be no book, so that it is
// not read again at every lookup.
static std::string refusedBookName;

FileKind fileKind(const std::string& name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status)) return FILE_MISSING;
    if (std::filesystem::is_regular_file(status)) return FILE_REGULAR;
    return std::filesystem::is_directory(status) ? FILE_FOLDER : FILE_SPECIAL;
}

bool openBookFile() {
    closeBookFile();
    refusedBookName.clear();
    if (fileKind(bookFileName) != FILE_REGULAR) return false;
    bookFile = fopen(bookFileName.c_str(), "rb");
    if (!bookFile) return false;
    if (!holdsABook(bookFile)) {
        closeBookFile();
        return false;
    }
    rewind(bookFile);
    return true;
}

void closeBookFile() {
    if (bookFile) fclose(bookFile);
    bookFile = nullptr;
}

void seedRandomFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t ticks = (uint64_t)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    srand((unsigned)(ticks ^ ticks >> 32));
}

namespace {

// Room for the shuffled references; the book has 359.
constexpr int MAX_BOOK_REFERENCES = 1024;

// The loader's scratch: the start position it copies for each line, the
// line being played and the shuffled references.
struct BookLoad {
    Position start;
    Position line;
    const uint8_t* order[MAX_BOOK_REFERENCES];
};

// The move word of a book move in p: the captured piece from the board, and
// for a pawn that changes file onto an empty square the opponent's pawn with
// the en-passant flag.
Move bookMoveWord(const Position& p, int from, int to) {
    const int mover = p.board[from];
    if ((mover & 63) == PAWN && (from & 7) != (to & 7) && p.board[to] == EMPTY) {
        const int pawn = (mover & BLACK_BIT) ? PAWN : (PAWN | BLACK_BIT);
        return makeMoveWord(from, to, pawn) | EN_PASSANT_FLAG;
    }
    return makeMoveWord(from, to, p.board[to]);
}

void enterLine(Position& p, const uint8_t* line, BookMoveEntry enter) {
    // A zero from-byte ends the line too: no book move starts on a1.
    for (int i = 0; line[i] != 0; i += 2) {
        const int from = line[i];
        const int t = line[i + 1];  // the terminator when the line ends on a1
        const bool playedThrough = (t & BOOK_PLAY_THROUGH) != 0;
        const int to = playedThrough ? (t & 63) : t;
        const Move m = bookMoveWord(p, from, to);
        if (!playedThrough) enter(p, m);
        makeMoveForBook(p, m);
        if (t == 0) break;
    }
}

}  // namespace

void playInternalBook(BookMoveEntry enter) {
    BookLoad load{};
    const int count =
        internalBookReferenceCount < MAX_BOOK_REFERENCES ? internalBookReferenceCount : MAX_BOOK_REFERENCES;
    // Built aside: the move list and the result flags belong to whatever
    // game is being played.
    setUpPosition(load.start, true);
    for (int i = 0; i < count; i++) load.order[i] = internalBookReferences[i];
    for (int i = 0; i < count; i++) {
        const int j = rand() % count;
        const uint8_t* swap = load.order[i];
        load.order[i] = load.order[j];
        load.order[j] = swap;
    }
    for (int i = 0; i < count; i++) {
        load.line = load.start;
        enterLine(load.line, load.order[i], enter);
    }
}

// ---------------------------------------------------------------------------
// The external book file: a little-endian count N, N keys of 8 bytes in
// ascending order, then N move words of 4 bytes.

namespace {

constexpr int BOOK_COUNT_BYTES = 4;
constexpr int BOOK_KEY_BYTES = 8;
constexpr int BOOK_MOVE_BYTES = 4;
// Entries read per step. The tables grow only as the file delivers entries
// (doubling, up to the count), so a count that the file cannot back costs
// at most about twice the memory the file itself would fill.
constexpr uint32_t BOOK_READ_CHUNK = 4096;

uint64_t* bookKeys = nullptr;
Move* bookMoves = nullptr;
uint32_t bookEntries = 0;

uint64_t littleEndian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
    return value;
}

// Reads count values of size bytes into a table that grows as the values
// arrive. nullptr when the file ends early or memory runs out.
template <typename T>
T* readTable(FILE* f, uint32_t count, int size) {
    T* table = nullptr;
    uint32_t capacity = 0;
    uint32_t filled = 0;
    unsigned char bytes[BOOK_READ_CHUNK * BOOK_KEY_BYTES];
    while (filled < count) {
        const uint32_t step = count - filled < BOOK_READ_CHUNK ? count - filled : BOOK_READ_CHUNK;
        if (fread(bytes, (size_t)size, step, f) != step) break;
        if (filled + step > capacity) {
            const uint64_t doubled = (uint64_t)capacity * 2;
            const uint32_t wanted = doubled < filled + step ? filled + step
                                    : doubled > count   ? count
                                                        : (uint32_t)doubled;
            T* grown = (T*)realloc(table, (size_t)wanted * sizeof(T));
            if (!grown) break;
            table = grown;
            capacity = wanted;
        }
        for (uint32_t i = 0; i < step; i++) table[filled + i] = (T)littleEndian(bytes + (size_t)i * size, size);
        filled += step;
    }
    if (filled == count && table) return table;
    free(table);
    return nullptr;
}

// Reads the whole book file. An empty file or one shorter than its count
// says leaves no book.
void loadExternalBook() {
    closeBookFile();
    if (bookFileName == refusedBookName) return;
    const FileKind kind = fileKind(bookFileName);
    if (kind != FILE_REGULAR) {
        if (kind != FILE_MISSING) refusedBookName = bookFileName;
        return;
    }
    FILE* f = fopen(bookFileName.c_str(), "rb");
    if (!f) return;
    unsigned char header[BOOK_COUNT_BYTES];
    if (fread(header, 1, sizeof header, f) == sizeof header) {
        const uint32_t count = (uint32_t)littleEndian(header, BOOK_COUNT_BYTES);
        if (count > 0) {
            bookKeys = readTable<uint64_t>(f, count, BOOK_KEY_BYTES);
            if (bookKeys) bookMoves = readTable<Move>(f, count, BOOK_MOVE_BYTES);
            if (bookMoves) {
                bookEntries = count;
            } else {
                free(bookKeys);
                bookKeys = nullptr;
            }
        }
    }
    fclose(f);
    if (!bookKeys) refusedBookName = bookFileName;
}

}  // namespace

bool externalBookLookup(uint64_t key, Move& move) {
    if (!bookKeys) loadExternalBook();
    if (!bookKeys || !bookMoves) return false;
    // The lowest index whose key is not below the given one.
    uint32_t low = 0, high = bookEntries;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (bookKeys[middle] < key) low = middle + 1;
        else high = middle;
    }
    if (low == bookEntries || bookKeys[low] != key) return false;
    uint32_t end = low + 1;
    while (end < bookEntries && bookKeys[end] == key) end++;
    const uint32_t run = end - low;
    move = bookMoves[run > 1 ? low + (uint32_t)rand() % run : low];
    return true;
}

bool externalBookRootMove(Position& p, Move& move) {
    Move found;
    if (!externalBookLookup(p.hashKey, found)) return false;
    MoveList moves;
    generateMoves(p, moves, false);
    bool legal = false;
    for (int k = 0; k < moves.count && !legal; k++) legal = moves.entries[k].move == found;
    if (legal) move = found;
    return legal;
}

void releaseExternalBook() {
    refusedBookName.clear();
    free(bookKeys);
    free(bookMoves);
    bookKeys = nullptr;
    bookMoves = nullptr;
    bookEntries = 0;
}

uint32_t externalBookSize() { return bookEntries; }
