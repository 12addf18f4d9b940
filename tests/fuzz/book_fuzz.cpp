// Fuzz target for the book readers. An input whose first byte is even is an
// external book file, Brixa's own or a Polyglot book: every key it holds
// must be found, with a move of the file when the keys ascend, and no lookup
// may read outside the tables. An odd first byte makes the rest a row of the
// internal book's source, whose moves must all be legal when it reads.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/booklines.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/mode.h"
#include "engine/report.h"

namespace {

void ignoreReport(const char*) {}

bool setUp() {
    windowMode = true;
    reporter.error = ignoreReport;
    bookFileName = (std::filesystem::temp_directory_path() /
                    ("brixa_fuzz_book_" + std::to_string(std::random_device{}()) + ".bin"))
                       .string();
    return true;
}

uint64_t littleEndian(const uint8_t* bytes, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; i--) value = value << 8 | bytes[i];
    return value;
}

uint64_t bigEndian(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; i++) value = value << 8 | bytes[i];
    return value;
}

void externalFile(const uint8_t* data, size_t size) {
    FILE* f = fopen(bookFileName.c_str(), "wb");
    if (!f) return;
    fwrite(data, 1, size, f);
    fclose(f);
    releaseExternalBook();
    Move move;
    const bool any = externalBookLookup(0, move);
    // The tables are in memory now (or there is no book to read).
    std::remove(bookFileName.c_str());
    uint32_t entries = externalBookSize();
    if (externalBookIsPolyglot()) {
        // Read as a Polyglot book: whole 16-byte entries (one stray byte
        // allowed), every one of them, keys ascending highest byte first.
        if (size % 16 > 1 || entries != size / 16) __builtin_trap();
        for (uint32_t i = 1; i < entries; i++)
            if (bigEndian(data + 16 * (size_t)i) < bigEndian(data + 16 * (size_t)(i - 1))) __builtin_trap();
        static Position start;
        setUpPosition(start, true);
        externalBookRootMove(start, move);
        releaseExternalBook();
        return;
    }
    const uint64_t count = size >= 4 ? littleEndian(data, 4) : 0;
    const bool holdsEntries = count != 0 && size >= 4 + 12 * count;
    bool anyMove = false;
    for (uint64_t i = 0; holdsEntries && i < count && !anyMove; i++)
        anyMove = littleEndian(data + 4 + 8 * count + 4 * i, 4) != 0;
    // Exactly the files that hold their count's entries, a move among
    // them, give a book.
    if ((entries != 0) != (holdsEntries && anyMove)) __builtin_trap();
    if (entries != 0 && entries != count) __builtin_trap();
    if (any && entries == 0) __builtin_trap();
    if (!any && entries == 0) return;
    // Bisection finds every key only when the keys ascend.
    for (uint32_t i = 1; i < entries; i++)
        if (littleEndian(data + 4 + 8 * (size_t)i, 8) < littleEndian(data + 4 + 8 * (size_t)(i - 1), 8)) entries = 0;
    for (uint32_t i = 0; i < entries; i++) {
        const uint64_t key = littleEndian(data + 4 + 8 * (size_t)i, 8);
        if (!externalBookLookup(key, move)) __builtin_trap();
    }
    externalBookLookup(~0ull, move);
    releaseExternalBook();
}

void sourceRow(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BookSourceLine line;
    bool empty = false;
    std::string message;
    if (!readBookSourceLine(text, line, empty, message) || empty) return;
    static Position p;
    setUpPosition(p, true);
    for (Move m : line.moves) {
        MoveList moves;
        generateMoves(p, moves, false);
        bool legal = false;
        for (int k = 0; k < moves.count; k++) legal = legal || moves.entries[k].move == m;
        if (!legal) __builtin_trap();
        makeMove(p, m);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size == 0) return 0;
    if (data[0] % 2 == 0) externalFile(data + 1, size - 1);
    else sourceRow(data + 1, size - 1);
    return 0;
}
