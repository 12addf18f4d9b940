// Names of things that are no regular file: a FIFO would block the reader
// until a writer comes, a device would deliver bytes without end. Neither
// is read as a book.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "book/book.h"
#include "protocol/configure.h"
#include "search/transposition.h"
#include "support/notation_support.h"

namespace {

// A FIFO with a writer that has put a whole one-entry book into it, so that
// a reader that takes it for a book would find the move instead of
// blocking.
TEST(BookFile, FifoAndDevicesAreNoBook) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkfifo("fifo.bin", 0600), 0);
    const int writer = open("fifo.bin", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const unsigned char book[] = {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 55, 0, 0, 0};
    ASSERT_EQ(write(writer, book, sizeof book), (ssize_t)sizeof book);

    const struct {
        const char* name;
        FileKind kind;
    } cases[] = {{"fifo.bin", FILE_SPECIAL}, {"/dev/zero", FILE_SPECIAL}, {"/dev/urandom", FILE_SPECIAL}, {".", FILE_FOLDER}};
    for (const auto& c : cases) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        bookFileName = name;
        EXPECT_EQ(fileKind(name), c.kind);
        Move m = 0;
        EXPECT_FALSE(externalBookLookup(5, m));
        EXPECT_EQ(externalBookSize(), 0u);
        EXPECT_FALSE(openBookFile());
        EXPECT_EQ(bookFile, nullptr);
        releaseExternalBook();
    }
    close(writer);
    EXPECT_EQ(fileKind("no_such_book.bin"), FILE_MISSING);
    bookFileName = "wbbbook.bin";
}

// A FIFO without a writer named in the configuration: opening it would
// wait for ever.
TEST(BookFile, FifoInTheConfigurationIsSaidAndNotOpened) {
    ScratchDirectory scratch;
    ASSERT_EQ(mkfifo("fifo.bin", 0600), 0);
    writeTextFile("brixa.ini", "bookfile fifo.bin");
    testing::internal::CaptureStdout();
    startUpConfiguration();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("External opening book (fifo.bin) is no regular file and not used.\n"), std::string::npos)
        << out;
    Move m = 0;
    EXPECT_FALSE(externalBookLookup(5, m));
    hashFree();
    hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
    releaseExternalBook();
    bookFileName = "wbbbook.bin";
}

}  // namespace
