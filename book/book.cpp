#include "book/book.h"

std::string bookFileName = "wbbbook.bin";
bool useInternalBook = true;
FILE* bookFile = nullptr;

bool openBookFile() {
    closeBookFile();
    bookFile = fopen(bookFileName.c_str(), "rb");
    return bookFile != nullptr;
}

void closeBookFile() {
    if (bookFile) fclose(bookFile);
    bookFile = nullptr;
}
