#include "book/book.h"

#include <cstdint>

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

bool openBookFile() {
    closeBookFile();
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
