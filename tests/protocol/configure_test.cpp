/*
 * Tests the start-up configuration step: each test writes brixa.ini, and sometimes a book file,
 * into a scratch folder, runs startUpConfiguration with the WinBoard reporter installed, and
 * compares the captured stdout with the expected lines. The expected output keeps a fixed order:
 * whether the file was found, then any reports on individual values, then the level, threads, book
 * or tablebase lines, then the hash size and resign value. The tests then check the globals set
 * from the file: hash table size, resign value, level, threads, book name and state, and tablebase
 * folder. TearDown puts every one of those globals back, so one test cannot leak settings into the
 * next.
 */
#include <gtest/gtest.h>

#include <string>

#include "book/book.h"
#include "egtb/tablebase.h"
#include "engine/mode.h"
#include "protocol/configure.h"
#include "protocol/winboardreport.h"
#include "search/driver.h"
#include "search/parallel.h"
#include "search/strength.h"
#include "search/transposition.h"
#include "support/notation_support.h"

namespace {

// The entry count 1, then one key and one move.
const std::string oneEntryBook("\x01\0\0\0AAAAAAAABBBB", 16);

// Runs the start-up step in a scratch folder holding the given files and
// returns what it printed; the settings it changed are put back afterwards.
class StartUp : public testing::Test {
protected:
    // hashFree comes before the size is reset, and closeBookFile before the name is reset, so no
    // table or file from this test survives into the next.
    void TearDown() override {
        hashFree();
        hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
        resignValue = DEFAULT_RESIGN_VALUE;
        closeBookFile();
        bookFileName = "wbbbook.bin";
        useInternalBook = true;
        tablebaseDirectory = "tb";
        windowMode = false;
        searchThreads = 1;
        levelElo = FULL_STRENGTH;
        configurationMessageBox = nullptr;
        // saved was taken when the fixture was built, before run installed the WinBoard reporter,
        // so this restores the reporter in place before the test.
        reporter = saved;
    }

    // The start-up as the WinBoard face prints it.
    std::string run() {
        installWinboardReporter();
        // Only stdout is captured; in window mode a book message goes to configurationMessageBox
        // instead and does not appear here.
        testing::internal::CaptureStdout();
        startUpConfiguration();
        return testing::internal::GetCapturedStdout();
    }

    ScratchDirectory scratch;
    Reporter saved = reporter;
};

TEST_F(StartUp, WithoutAFileTheDefaultsAreReported) {
    EXPECT_EQ(run(),
              "No file brixa.ini found.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    // Eight MB at the 65536 entries per MB this test assumes gives 524288 entries.
    EXPECT_EQ(hashTable.count, 8u * 65536u);
    EXPECT_TRUE(hashTable.allocated);
    EXPECT_TRUE(useInternalBook);
}

// The level: an Elo within the range, clamped into it, or full strength.
TEST_F(StartUp, LevelComesFromTheFileWithinItsRange) {
    struct LevelCase {
        const char* file;
        int elo;
        const char* said;
    };
    // Values below the minimum rise to 800 and huge values drop to 1870. The last case shows a
    // level line printed for the first key while the later "elo 0" leaves full strength in force.
    const LevelCase cases[] = {
        {"elo 1200", 1200, "Playing at a level of Elo 1200.\n"},
        {"elo 1", LEVEL_MIN_ELO, "Playing at a level of Elo 800.\n"},
        {"elo 99999999999999", LEVEL_MAX_ELO, "Playing at a level of Elo 1870.\n"},
        {"elo 0", FULL_STRENGTH, ""},
        {"elo -1200", FULL_STRENGTH, "Value of elo in brixa.ini is below 0 and not used.\n"},
        {"elo high", FULL_STRENGTH, "Value of elo in brixa.ini is missing or no number and not used.\n"},
        {"elo 1200 elo 0", FULL_STRENGTH, "Playing at a level of Elo 1200.\n"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Reset by hand on each pass, since TearDown runs only once, after the whole loop.
        levelElo = FULL_STRENGTH;
        writeTextFile("brixa.ini", c.file);
        // Frees the table the previous pass allocated, so each run starts with no table, as in the
        // first pass.
        hashFree();
        EXPECT_EQ(run(), std::string("File brixa.ini found.\n") + c.said +
                             "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n");
        EXPECT_EQ(levelElo, c.elo);
    }
}

TEST_F(StartUp, SizeAndResignValueComeFromTheFile) {
    // Upper-case keys are accepted, and several keys can share one line.
    writeTextFile("brixa.ini", "HT 64 Resign 500\n");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Hashtable of 64 MB used\n"
              "We will giveup if 500 points behind.\n");
    EXPECT_EQ(hashTable.count, 64u * 65536u);
    EXPECT_EQ(resignValue, 500);
}

TEST_F(StartUp, TheThreadCountComesFromTheFile) {
    writeTextFile("brixa.ini", "threads 2\n");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Searching with 2 threads.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(searchThreads, 2);
    // A negative count is refused, and the run reports one thread even though the previous run set
    // two.
    writeTextFile("brixa.ini", "threads -4\n");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Value of threads in brixa.ini is below 0 and not used.\n"
              "Searching with 1 thread.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(searchThreads, 1);
    // The window reads the file too, and shows nothing for the count.
    windowMode = true;
    // Window mode prints no thread line, yet the count is still taken from the file.
    writeTextFile("brixa.ini", "threads 4\n");
    run();
    EXPECT_EQ(searchThreads, 4);
}

TEST_F(StartUp, ZeroValuesFallBack) {
    // A zero hash size gives 1 MB, and a zero resign value gives 900.
    writeTextFile("brixa.ini", "ht 0 resign 0");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Hashtable of 1 MB used\n"
              "We will giveup if 900 points behind.\n");
}

TEST_F(StartUp, ABookFileThatOpensIsReportedInEngineMode) {
    writeTextFile("mybook.bin", oneEntryBook);
    writeTextFile("brixa.ini", "bookfile mybook.bin\nnointernalbook\n");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "External opening book (mybook.bin) used.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(bookFileName, "mybook.bin");
    // Read whole at the start: no search reads the file.
    EXPECT_EQ(bookFile, nullptr);
    EXPECT_EQ(externalBookSize(), 1u);
    EXPECT_FALSE(useInternalBook);
}

// A book file that does not open prints nothing, but the configured name stays in bookFileName.
TEST_F(StartUp, AMissingBookFileIsSilentButKeepsItsName) {
    writeTextFile("brixa.ini", "bookfile nobook.bin");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(bookFileName, "nobook.bin");
    EXPECT_EQ(bookFile, nullptr);
}

// Only a file that holds its entries is announced as the book in use; any
// other file is said to be no book, with the reason where there is one.
TEST_F(StartUp, AFileThatHoldsNoBookIsSaid) {
    // Each of these files leaves no open file and a book size of 0, and only the reason text
    // differs between them.
    const struct {
        const char* what;
        std::string bytes;
        const char* verdict;
    } notBooks[] = {
        {"empty", "", "is no book and not used"},
        {"count only", std::string("\x01\0\0\0", 4), "is no book and not used"},
        // The shape of a Polyglot entry, whose move code is no move.
        {"no entries", std::string("\0\0\0\0AAAAAAAABBBB", 16),
         "is no book: entry 1 has the move code 0x4141, which is no move"},
        {"cut entry", oneEntryBook.substr(0, 15), "is no book and not used"},
        {"two counted, one there", std::string("\x02\0\0\0AAAAAAAAAAAAAAAABBBB", 24), "is no book and not used"},
        {"zeros", std::string(64, '\0'), "is no book: it holds no move"},
    };
    for (const auto& book : notBooks) {
        writeTextFile("mybook.bin", book.bytes);
        writeTextFile("brixa.ini", "bookfile mybook.bin");
        EXPECT_EQ(run(),
                  "File brixa.ini found.\n"
                  "External opening book (mybook.bin) " + std::string(book.verdict) + ".\n"
                  "Hashtable of 8 MB used\n"
                  "We will giveup if 1000 points behind.\n")
            << book.what;
        EXPECT_EQ(bookFile, nullptr) << book.what;
        EXPECT_EQ(externalBookSize(), 0u) << book.what;
    }
}

// Record the last text and caption passed to the box, so the test can check what window mode
// showed.
std::string shownText, shownCaption;
void showMessage(const char* text, const char* caption) {
    shownText = text;
    shownCaption = caption;
}

TEST_F(StartUp, WindowModeShowsTheBookInABox) {
    writeTextFile("mybook.bin", oneEntryBook);
    writeTextFile("brixa.ini", "bookfile mybook.bin");
    windowMode = true;
    configurationMessageBox = showMessage;
    shownText.clear();
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(shownText, "External openings book mybook.bin found.");
    EXPECT_EQ(shownCaption, "Openings book");
}

// The folder name is kept even though the folder is missing, and tablebasesFound stays false.
TEST_F(StartUp, TablebaseDirectoryIsTakenAndInitialised) {
    writeTextFile("brixa.ini", "egtbdir tables");
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Tablebase folder (tables) not found.\n"
              "Hashtable of 8 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(tablebaseDirectory, "tables");
    EXPECT_FALSE(tablebasesFound);
}

TEST_F(StartUp, OverlongValuesAreReportedAndNotUsed) {
    const std::string longName(150, 'b');
    // A file exists under the first 99 characters of the long name, so the unchanged bookFileName
    // shows the overlong value was refused outright rather than cut to fit.
    writeTextFile(longName.substr(0, 99), "book");
    writeTextFile("brixa.ini", "bookfile " + longName + " ht " + std::string(120, '9'));
    EXPECT_EQ(run(),
              "File brixa.ini found.\n"
              "Value of bookfile in brixa.ini is too long and not used.\n"
              "Value of ht in brixa.ini is too long and not used.\n"
              "Hashtable of 1 MB used\n"
              "We will giveup if 1000 points behind.\n");
    EXPECT_EQ(bookFileName, "wbbbook.bin");
}

}  // namespace
