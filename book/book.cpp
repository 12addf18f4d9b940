#include "book/book.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "book/internalbookdata.h"
#include "book/polyglot.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/move.h"
#include "engine/mode.h"
#include "engine/movegen.h"

std::string bookFileName = "wbbbook.bin";
bool useInternalBook = true;
FILE* bookFile = nullptr;

namespace {

constexpr int BOOK_COUNT_BYTES = 4;
constexpr int BOOK_KEY_BYTES = 8;
constexpr int BOOK_MOVE_BYTES = 4;

uint64_t littleEndian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
    return value;
}

uint64_t fileSize(const std::string& name) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(name, error);
    return error ? 0 : (uint64_t)size;
}

enum BookFormat { NO_BOOK, OWN_BOOK, POLYGLOT_BOOK_FILE };
struct BookJudgement {
    BookFormat format;
    std::string problem;  // why a file is no book, when it is worth saying
};

// The most entries one position's moves are chosen from.
constexpr int MAX_POLYGLOT_CANDIDATES = 256;

// Which of the two formats the open file f of that size holds, judged by
// its bytes: Brixa's own (a count and then that many keys and moves) when
// the file is exactly that long, else a Polyglot book when it has the
// shape of one, its keys are in order and its move codes are moves, else
// Brixa's own format with bytes beyond its count. An empty or cut file is
// no book; so is a directory, which some systems open. A Polyglot book
// read for the judgement is left in polyglot.
BookJudgement judgeBookFile(FILE* f, uint64_t size, std::vector<PolyglotEntry>& polyglot) {
    polyglot.clear();
    unsigned char count[BOOK_COUNT_BYTES];
    uint64_t entries = 0;
    if (fread(count, 1, sizeof count, f) == sizeof count) entries = littleEndian(count, BOOK_COUNT_BYTES);
    const uint64_t ownSize = sizeof count + entries * BOOK_ENTRY_BYTES;
    if (entries > 0 && size == ownSize) return {OWN_BOOK, ""};
    const bool ownFits = entries > 0 && size >= ownSize;
    if (polyglotShape(size)) {
        rewind(f);
        const PolyglotVerdict verdict = readPolyglotBook(f, size, polyglot);
        if (verdict.check == POLYGLOT_BOOK) return {POLYGLOT_BOOK_FILE, ""};
        if (ownFits) return {OWN_BOOK, ""};
        switch (verdict.check) {
        case POLYGLOT_UNSORTED: return {NO_BOOK, "its keys are out of order"};
        case POLYGLOT_TOO_LARGE: return {NO_BOOK, "it is too large to read"};
        case POLYGLOT_NO_MOVE: return {NO_BOOK, "it holds no move"};
        case POLYGLOT_IMPOSSIBLE_MOVE: {
            char text[96];
            snprintf(text, sizeof text, "entry %llu has the move code 0x%04x, which is no move",
                     (unsigned long long)verdict.entry, (unsigned)verdict.code);
            return {NO_BOOK, text};
        }
        default: return {NO_BOOK, ""};
        }
    }
    if (ownFits) return {OWN_BOOK, ""};
    // A count beyond the whole file is no count: the file was meant as a
    // Polyglot book and lost or gained bytes.
    if (size >= POLYGLOT_ENTRY_BYTES && entries > size) return {NO_BOOK, "its size is no multiple of 16"};
    return {NO_BOOK, ""};
}

}  // namespace

std::string bookFileProblem;

FileKind fileKind(const std::string& name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status)) return FILE_MISSING;
    if (std::filesystem::is_regular_file(status)) return FILE_REGULAR;
    return std::filesystem::is_directory(status) ? FILE_FOLDER : FILE_SPECIAL;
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

// Entries read per step. The tables grow only as the file delivers entries
// (doubling, up to the count), so a count that the file cannot back costs
// at most about twice the memory the file itself would fill.
constexpr uint32_t BOOK_READ_CHUNK = 4096;

uint64_t* bookKeys = nullptr;
Move* bookMoves = nullptr;
uint32_t bookEntries = 0;
// A Polyglot book in memory; empty while the book is Brixa's own or none.
std::vector<PolyglotEntry> polyglotEntries;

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

void freeBookTables() {
    free(bookKeys);
    free(bookMoves);
    bookKeys = nullptr;
    bookMoves = nullptr;
    bookEntries = 0;
    polyglotEntries.clear();
    polyglotEntries.shrink_to_fit();
}

// The name whose file was read (or found to be no book, or not there when
// it was named) since the last release: the lookups do not read it again.
std::string readBookName;
bool bookRead = false;

// Reads the whole file bookFileName into memory, either format; false, with
// the reason in bookFileProblem when there is one to say, for no book.
bool readBook() {
    closeBookFile();
    freeBookTables();
    bookFileProblem.clear();
    if (fileKind(bookFileName) != FILE_REGULAR) return false;
    bookFile = fopen(bookFileName.c_str(), "rb");
    if (!bookFile) return false;
    BookJudgement judged = judgeBookFile(bookFile, fileSize(bookFileName), polyglotEntries);
    if (judged.format == OWN_BOOK) {
        polyglotEntries.clear();
        polyglotEntries.shrink_to_fit();
        rewind(bookFile);
        unsigned char header[BOOK_COUNT_BYTES];
        if (fread(header, 1, sizeof header, bookFile) == sizeof header) {
            const uint32_t count = (uint32_t)littleEndian(header, BOOK_COUNT_BYTES);
            bookKeys = readTable<uint64_t>(bookFile, count, BOOK_KEY_BYTES);
            if (bookKeys) bookMoves = readTable<Move>(bookFile, count, BOOK_MOVE_BYTES);
            if (bookMoves) bookEntries = count;
        }
        bool anyMove = false;
        for (uint32_t i = 0; i < bookEntries && !anyMove; i++) anyMove = bookMoves[i] != 0;
        if (bookEntries > 0 && !anyMove) judged = {NO_BOOK, "it holds no move"};
        else if (bookEntries == 0) judged = {NO_BOOK, ""};
    }
    closeBookFile();
    if (judged.format == NO_BOOK) {
        freeBookTables();
        bookFileProblem = judged.problem;
        return false;
    }
    return true;
}

// A lookup reads the book only when no one named it since the last
// release: the faces name it (openBookFile) before any search.
void readBookForLookup() {
    if (bookRead && readBookName == bookFileName) return;
    // A file that is not there may come; one that is no book stays refused.
    if (fileKind(bookFileName) == FILE_MISSING) return;
    readBook();
    bookRead = true;
    readBookName = bookFileName;
}

}  // namespace

bool openBookFile() {
    const bool book = readBook();
    bookRead = true;
    readBookName = bookFileName;
    return book;
}

bool externalBookLookup(uint64_t key, Move& move) {
    readBookForLookup();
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

namespace {

// A number from 0 to below n from rand(), which may give as few as 15 bits.
uint64_t randomBelow(uint64_t n) {
    const uint64_t wide = (uint64_t)rand() * ((uint64_t)RAND_MAX + 1) + (uint64_t)rand();
    return wide % n;
}

bool listedIn(const MoveList* moves, Move m) {
    if (!moves) return true;
    for (int i = 0; i < moves->count; i++)
        if (moves->entries[i].move == m) return true;
    return false;
}

// The Polyglot book's move for p: among its moves for p (those of among,
// when given) one drawn by weight, or the heaviest (the first of equals)
// without random play.
bool polyglotRootMove(Position& p, Move& move, const MoveList* among) {
    BookChoice choices[MAX_POLYGLOT_CANDIDATES];
    int count = polyglotBookMoves(p, choices, MAX_POLYGLOT_CANDIDATES);
    int kept = 0;
    for (int i = 0; i < count; i++)
        if (listedIn(among, choices[i].move)) choices[kept++] = choices[i];
    count = kept;
    if (count == 0) return false;
    uint64_t total = 0;
    for (int i = 0; i < count; i++) total += choices[i].weight;
    int chosen = 0;
    if (randomMode) {
        uint64_t r = randomBelow(total);
        while (r >= choices[chosen].weight) r -= choices[chosen++].weight;
    } else {
        for (int i = 1; i < count; i++)
            if (choices[i].weight > choices[chosen].weight) chosen = i;
    }
    move = choices[chosen].move;
    return true;
}

// Brixa's own book's move for the key among the given moves: one chosen
// with rand() from the key's entries that are among them.
bool ownBookMoveAmong(uint64_t key, const MoveList& among, Move& move) {
    if (!bookKeys || !bookMoves) return false;
    const uint64_t* first = bookKeys;
    const uint64_t* last = bookKeys + bookEntries;
    const uint64_t* at = std::lower_bound(first, last, key);
    Move listed[MAX_POLYGLOT_CANDIDATES];
    int count = 0;
    for (; at < last && *at == key && count < MAX_POLYGLOT_CANDIDATES; at++) {
        const Move m = bookMoves[at - first];
        if (listedIn(&among, m)) listed[count++] = m;
    }
    if (count == 0) return false;
    move = listed[count > 1 ? rand() % count : 0];
    return true;
}

}  // namespace

int polyglotBookMoves(Position& p, BookChoice* choices, int room) {
    readBookForLookup();
    const uint64_t key = polyglotKey(p);
    const PolyglotEntry* first = polyglotEntries.data();
    const PolyglotEntry* last = first + polyglotEntries.size();
    const PolyglotEntry* at =
        std::lower_bound(first, last, key, [](const PolyglotEntry& e, uint64_t k) { return e.key < k; });
    int count = 0;
    for (; at < last && at->key == key && count < room; at++) {
        if (at->weight == 0) continue;
        const Move m = polyglotMoveWord(p, at->move);
        if (m != 0) choices[count++] = {m, at->weight};
    }
    return count;
}

bool externalBookRootMove(Position& p, Move& move, const MoveList* among) {
    readBookForLookup();
    if (!polyglotEntries.empty()) return polyglotRootMove(p, move, among);
    if (among) return ownBookMoveAmong(p.hashKey, *among, move);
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
    freeBookTables();
    bookRead = false;
    readBookName.clear();
}

uint32_t externalBookSize() { return polyglotEntries.empty() ? bookEntries : (uint32_t)polyglotEntries.size(); }

bool externalBookIsPolyglot() { return !polyglotEntries.empty(); }
