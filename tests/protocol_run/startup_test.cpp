// Start-up of the real executable as a GUI sees it: the first lines, the
// first command, the end of input. BRIXA_CMD names the program (for the
// Windows build: wine, or wine with the pipe launcher, before brixa.exe).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>

#include <ostream>

#include <string>
#include <vector>

#include "child.h"

namespace {

// The first three lines of every run; when "noRandomB.txt" is present the program puts "Random
// mode = false" after the first line, so those cases write the banner out in full instead of using
// this constant.
const char* const banner =
    "Brixa 4.03a by Varnhold.\n"
    "To be used with WinBoard or an UCI based GUI.\n"
    "feature done=0\n";
// Printed right after the banner when the working folder has no brixa.ini; with a brixa.ini the
// cases give their own lines here.
const char* const defaultConfiguration =
    "No file brixa.ini found.\n"
    "Hashtable of 8 MB used\n"
    "We will giveup if 1000 points behind.\n";
// The whole answer to "uci", ending in "uciok"; the LevelFile cases change only the last two
// option lines before "uciok", which otherwise show strength limiting off and an Elo default of
// 1500 within 800 to 1870.
const char* const uciStart =
    "id name Brixa 4.03a\n"
    "id author Varnhold\n"
    "option name Hash type spin default 8 min 1 max 65535\n"
    "option name NalimovPath type string default tb\n"
    "option name Ponder type check default true\n"
    "option name OwnBook type check default true\n"
    "option name MultiPV type spin default 1 min 1 max 32\n"
    "option name Threads type spin default 1 min 1 max 64\n"
    "option name BookFile type string default wbbbook.bin\n"
    "option name Clear Hash type button\n"
    "option name Move Overhead type spin default 50 min 0 max 5000\n"
    "option name SyzygyPath type string default <empty>\n"
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
    "option name Syzygy50MoveRule type check default true\n"
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 800 max 1870\n"
    "uciok\n";
// The table expects this line with exit code 1 for first lines such as "xboard " with a trailing
// blank, "new" and "ucI"; the match is exact and case-sensitive.
const char* const refusal = "This program expects the command xboard, sent by WinBoard.\n";

// One run of the program: input is sent as the whole of its standard input, and expected is the
// whole output, compared byte for byte unless windowMode is set.
struct StartupCase {
    const char* name;
    std::string input;
    std::string expected;
    int exitCode;
    bool windowMode;        // the first character opens the window
    bool randomMarker;      // "noRandomB.txt" in the working directory
};
// Google Test finds this overload through argument-dependent lookup, so a failing case is shown by
// its name instead of as a raw byte dump of the struct.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }


// The lines every run without brixa.ini and without the marker file prints before it reads its
// first command.
std::string start() { return std::string(banner) + defaultConfiguration; }

const std::vector<StartupCase>& cases() {
    // Built once on first call and kept for the program's life; INSTANTIATE_TEST_SUITE_P calls
    // this when tests are registered. The UCI bound cases differ by one byte: (1 << 20) + 1 =
    // 1048577 characters is dropped with a note, while exactly 1 << 20 = 1048576 is taken and the
    // following "isready" still gets "readyok". A Winboard line of 450 characters is already too
    // long.
    static const std::vector<StartupCase> table = {
        {"XboardThenQuit", "xboard\nquit\n",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n", 0,
         false, false},
        {"XboardThenEndOfInput", "xboard\n",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n", 0, false, false},
        {"UnknownLinesAreIgnoredUntilQuit", "xboard\nhint\nxyz\n\nquit\n",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n", 0,
         false, false},
        {"UciThenQuit", "uci\nquit\n", start() + uciStart, 0, false, false},
        {"UciThenEndOfInput", "uci\n", start() + uciStart, 0, false, false},
        {"XboardInsideWinboardSwitchesToUci", "xboard\nuci\nquit\n",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n" + uciStart, 0, false, false},
        {"XboardWithTrailingBlankIsRefused", "xboard \nquit\n", start() + refusal, 1, false, false},
        {"NewIsRefused", "new\n", start() + refusal, 1, false, false},
        {"UciUpperCaseIsRefused", "ucI\n", start() + refusal, 1, false, false},
        {"LastLineWithoutNewline", "xboard",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n", 0, false, false},
        {"MarkerFileTurnsRandomModeOff", "xboard\nquit\n",
         "Brixa 4.03a by Varnhold.\nRandom mode = false\nTo be used with WinBoard or an UCI based "
         "GUI.\nfeature done=0\n" +
             std::string(defaultConfiguration) +
             "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n",
         0, false, true},
        // A UCI line is taken up to a megabyte; beyond it the line is
        // dropped with a note and the engine goes on.
        {"UciLineBeyondTheBoundIsDropped", "uci\n" + std::string((1 << 20) + 1, 'a') + "\nisready\nquit\n",
         start() + uciStart + "info string Input line too long (more than 1048576 characters): ignored\nreadyok\n",
         0, false, false},
        {"LongestUciLineIsTaken", "uci\n" + std::string(1 << 20, 'a') + "\nisready\nquit\n",
         start() + uciStart + "readyok\n", 0, false, false},
        {"LongWinboardLineIsDropped", "xboard\n" + std::string(450, 'q') + "\nquit\n",
         start() + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\nError (line too long)\n"
                   "Execution of Brixa terminates.\n",
         0, false, false},
        // The window face: on Linux a line that says how to start the window.
        {"EndOfInputChoosesWindow", "", "", 0, true, false},
        {"EmptyFirstLineChoosesWindow", "\nxboard\n", "", 0, true, false},
        {"OtherLetterChoosesWindow", "hello\n", "", 0, true, false},
    };
    // A reference to the static is returned, so ValuesIn copies the cases from storage that stays
    // alive.
    return table;
}

class Startup : public testing::TestWithParam<StartupCase> {};

// Each case starts a fresh program in its own run; Wine's presence is told only by the first word
// of the command.
TEST_P(Startup, PrintsExactLinesAndExitCode) {
    const StartupCase& c = GetParam();
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    bool windowsBuild = command.front() == "wine";
    // Skipped before anything is started, so window cases under Wine never run here.
    if (c.windowMode && windowsBuild) GTEST_SKIP() << "the window test covers this under Wine";

    // Name and content pairs for the run's working folder; the marker file is created empty, as
    // only its presence matters to these cases.
    std::vector<std::pair<std::string, std::string>> files;
    if (c.randomMarker) files.push_back({"noRandomB.txt", ""});
    Transcript run = runTranscript(command, c.input, files);

    // In window mode the exact output is not compared: the run must exit with 0, print the hint
    // about how to start the window, and print no "feature" line, which shows that no protocol
    // began.
    if (c.windowMode) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("tools/run.sh --window builds build/windows/brixa.exe"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("feature"), std::string::npos) << run.output;
        return;
    }
    // Both checks run even if the first fails, since EXPECT does not stop the test.
    EXPECT_EQ(run.output, c.expected);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

// The case name becomes the test name, so names must stay unique and made of letters, digits and
// underscores, as Google Test requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Transcripts, Startup, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

// What the start-up says about the files in the working folder; a name
// ending in "/" is a folder. The lines are those between "feature done=0"
// and the feature list, "<N>" standing for any number.
struct ConfigurationCase {
    const char* name;
    // A folder entry is given as a name ending in "/"; its content string is empty.
    std::vector<std::pair<std::string, std::string>> files;
    std::string expected;
};
// Same purpose as the StartupCase overload: failures name the case.
void PrintTo(const ConfigurationCase& c, std::ostream* os) { *os << c.name; }

// The table is cut to half of the machine's memory, as the system tells it.
std::string hugeTableLines() {
    // Physical pages times page size gives the machine's bytes, halved and then turned into
    // megabytes; the arithmetic is done in 64 bits so large machines do not overflow. For example,
    // 4194304 pages of 4096 bytes is 16 GiB, giving 8192 MB, which is below the bound, so the cut
    // message is expected.
    const uint64_t shareMb =
        (uint64_t)sysconf(_SC_PHYS_PAGES) * (uint64_t)sysconf(_SC_PAGESIZE) / 2 / (1u << 20);
    // 65535 is the size HugeTableIsCutToTheMachine asks for and the UCI Hash maximum; a machine
    // with 128 GiB gives 65536 MB here and keeps the full table.
    if (shareMb >= 65535) return "Hashtable of 65535 MB used\n";
    // The size actually used depends on the machine, so it is left as "<N>" for the matching in
    // IsReportedTruly.
    return "Hashtable of 65535 MB is more than half of this machine's memory.\nHashtable of <N> MB used\n";
}

// Built with an explicit length of 16 so the embedded NUL bytes are kept; a plain C-string
// constructor would stop at the first one. Sixteen bytes is a multiple of 16, so the program
// accepts the file as a book.
const std::string oneEntryBook("\x01\0\0\0AAAAAAAABBBB", 16);

const std::vector<ConfigurationCase>& configurationCases() {
    // The expected lines show how refused values fall back: a table size that is no number leaves
    // 1 MB instead of the usual 8, and a resign value that is missing or negative leaves 900
    // points instead of the 1000 seen when no resign key is given at all.
    static const std::vector<ConfigurationCase> table = {
        {"FolderNamedBrixaIniIsNoFile", {{"brixa.ini/", ""}},
         "No file brixa.ini found.\nHashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"},
        {"BookFileNamingAFolderIsNotUsed", {{"brixa.ini", "bookfile bk"}, {"bk/", ""}},
         "File brixa.ini found.\nHashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"},
        {"EmptyBookFileIsNotUsed", {{"brixa.ini", "bookfile bk"}, {"bk", ""}},
         "File brixa.ini found.\nExternal opening book (bk) is no book and not used.\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        // The default book is used whenever it is there, so it is said too.
        {"DefaultBookIsAnnounced", {{"wbbbook.bin", oneEntryBook}},
         "No file brixa.ini found.\nExternal opening book (wbbbook.bin) used.\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        {"DefaultBookThatIsNoBookIsSaid", {{"wbbbook.bin", "These are no book entries at all.\n"}},
         "No file brixa.ini found.\nExternal opening book (wbbbook.bin) is no book: its size is no multiple of 16.\n"
         "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"},
        {"NamedBookReplacesTheDefault", {{"brixa.ini", "bookfile bk"}, {"bk", oneEntryBook}, {"wbbbook.bin", ""}},
         "File brixa.ini found.\nExternal opening book (bk) used.\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        {"MissingTablebaseFolderIsSaid", {{"brixa.ini", "egtbdir nowhere"}},
         "File brixa.ini found.\nTablebase folder (nowhere) not found.\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        {"EachMissingTablebaseFolderIsSaid", {{"brixa.ini", "egtbdir tb;nowhere,elsewhere"}, {"tb/", ""}},
         "File brixa.ini found.\nTablebase folder (nowhere) not found.\nTablebase folder (elsewhere) not found.\n"
         "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"},
        {"MissingSyzygyFolderIsSaid", {{"brixa.ini", "syzygypath nowhere"}},
         "File brixa.ini found.\nSyzygy folder nowhere does not exist\nNo Syzygy tablebases found in nowhere\n"
         "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"},
        {"SyzygyFolderWithoutTablesIsSaid", {{"brixa.ini", "syzygypath syz"}, {"syz/", ""}},
         "File brixa.ini found.\nNo Syzygy tablebases found in syz\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        {"TableSizeThatIsNoNumberIsSaid", {{"brixa.ini", "ht abc"}},
         "File brixa.ini found.\nValue of ht in brixa.ini is missing or no number and not used.\n"
         "Hashtable of 1 MB used\nWe will giveup if 1000 points behind.\n"},
        {"KeysWithoutValuesAreSaid", {{"brixa.ini", "resign threads\nbookfile"}},
         "File brixa.ini found.\nValue of resign in brixa.ini is missing or no number and not used.\n"
         "Value of threads in brixa.ini is missing or no number and not used.\nSearching with 1 thread.\n"
         "Value of bookfile in brixa.ini is missing and not used.\n"
         "Hashtable of 8 MB used\nWe will giveup if 900 points behind.\n"},
        {"BookFileWithAnEntryIsUsed", {{"brixa.ini", "bookfile bk"}, {"bk", oneEntryBook}},
         "File brixa.ini found.\nExternal opening book (bk) used.\nHashtable of 8 MB used\n"
         "We will giveup if 1000 points behind.\n"},
        {"NegativeResignIsRefused", {{"brixa.ini", "resign -500"}},
         "File brixa.ini found.\nValue of resign in brixa.ini is below 0 and not used.\n"
         "Hashtable of 8 MB used\nWe will giveup if 900 points behind.\n"},
        {"HugeTableIsCutToTheMachine", {{"brixa.ini", "ht 65535"}},
         "File brixa.ini found.\n" + hugeTableLines() + "We will giveup if 1000 points behind.\n"},
    };
    // As with cases(), the table is built once, so hugeTableLines() asks the system only a single
    // time.
    return table;
}

class Configuration : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(Configuration, IsReportedTruly) {
    const ConfigurationCase& c = GetParam();
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    // "new" clears the table once more, as a GUI's next game does.
    Transcript run = runTranscript(command, "xboard\nnew\nquit\n", c.files);
    // matchesWithTimes is used rather than equality so the "<N>" in the huge-table case can match;
    // "new" adds no line of its own before the closing line.
    EXPECT_TRUE(matchesWithTimes(run.output, std::string(banner) + c.expected +
                                                 "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n"
                                                 "Execution of Brixa terminates.\n"))
        << run.output;
    // Every configuration case is expected to end normally, whatever the files say.
    EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Configuration, testing::ValuesIn(configurationCases()),
                         [](const testing::TestParamInfo<ConfigurationCase>& info) { return info.param.name; });

// A level in brixa.ini is where both protocols' options start, clamped
// into the range; 0 is full strength.
struct LevelFileCase {
    const char* name;
    const char* file;
    // May be empty: a level of 0 adds no line to the start-up.
    const char* said;      // the start-up's line about it
    const char* features;  // the WinBoard option features
    const char* options;   // the UCI option lines
};
void PrintTo(const LevelFileCase& c, std::ostream* os) { *os << c.name; }

class LevelFile : public testing::TestWithParam<LevelFileCase> {};

// Each case starts the program twice with the same brixa.ini, once per protocol, so one file must
// set the defaults of both option sets.
TEST_P(LevelFile, StartsBothProtocolsOptions) {
    const LevelFileCase& c = GetParam();
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    // Shared by the WinBoard run only; the UCI run's start-up lines are not checked.
    const std::string head = std::string(banner) + "File brixa.ini found.\n" + c.said +
                             "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n";
    Transcript winboard = runTranscript(command, "xboard\nquit\n", {{"brixa.ini", c.file}});
    // The two option features sit between the egt feature and the final feature line, so the whole
    // WinBoard transcript is compared exactly.
    EXPECT_EQ(winboard.output, head + "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\n" +
                                   c.features + "feature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n");
    Transcript uci = runTranscript(command, "uci\nquit\n", {{"brixa.ini", c.file}});
    // Only the run of lines from Syzygy50MoveRule to uciok is searched for, which pins the two
    // level options right after the Syzygy options and right before "uciok", without repeating the
    // id lines and earlier options.
    EXPECT_NE(uci.output.find(std::string("option name Syzygy50MoveRule type check default true\n") +
                              "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n" + c.options +
                              "uciok\n"),
              std::string::npos)
        << uci.output;
}

// Levels are clamped into 800 to 1870: "elo 3" gives 800, and 99999999999, beyond the 32-bit
// range, still gives 1870. Zero leaves limiting off and the Elo at 1500, while a negative value is
// refused with a line and leaves the same defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, LevelFile,
    testing::Values(
        LevelFileCase{"Level", "elo 1200", "Playing at a level of Elo 1200.\n",
                      "feature option=\"Limit strength -check 1\"\nfeature option=\"Elo -spin 1200 800 1870\"\n",
                      "option name UCI_LimitStrength type check default true\n"
                      "option name UCI_Elo type spin default 1200 min 800 max 1870\n"},
        LevelFileCase{"BelowTheRange", "elo 3", "Playing at a level of Elo 800.\n",
                      "feature option=\"Limit strength -check 1\"\nfeature option=\"Elo -spin 800 800 1870\"\n",
                      "option name UCI_LimitStrength type check default true\n"
                      "option name UCI_Elo type spin default 800 min 800 max 1870\n"},
        LevelFileCase{"AboveTheRange", "elo 99999999999", "Playing at a level of Elo 1870.\n",
                      "feature option=\"Limit strength -check 1\"\nfeature option=\"Elo -spin 1870 800 1870\"\n",
                      "option name UCI_LimitStrength type check default true\n"
                      "option name UCI_Elo type spin default 1870 min 800 max 1870\n"},
        LevelFileCase{"ZeroIsFullStrength", "elo 0", "",
                      "feature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\n",
                      "option name UCI_LimitStrength type check default false\n"
                      "option name UCI_Elo type spin default 1500 min 800 max 1870\n"},
        LevelFileCase{"NegativeIsRefused", "elo -1500", "Value of elo in brixa.ini is below 0 and not used.\n",
                      "feature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\n",
                      "option name UCI_LimitStrength type check default false\n"
                      "option name UCI_Elo type spin default 1500 min 800 max 1870\n"}),
    [](const testing::TestParamInfo<LevelFileCase>& info) { return info.param.name; });

// A device would be read without end and a FIFO waits for a writer: said,
// and not opened; the game goes on. Wine's file system shows no Unix
// devices to the Windows build, which the book's own tests cover.
TEST(ConfigurationBook, DeviceIsSaidAndNotRead) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    // The command's first word is again the sign of the Windows build.
    if (command.front() == "wine") GTEST_SKIP() << "no Unix devices under Wine";
    // "go" after "new" makes the engine search and move, which shows that the game goes on after
    // the book is refused; the marker file is present, so the banner includes the random mode
    // line.
    Transcript run = runTranscript(command, "xboard\nnew\ngo\nquit\n",
                                   {{"brixa.ini", "bookfile /dev/urandom"}, {"noRandomB.txt", ""}});
    // "<THINKING>" and "<MOVE>" stand for the search output and the chosen move, which vary from
    // run to run, so matchesWithTimes is used here instead of an exact comparison.
    EXPECT_TRUE(matchesWithTimes(run.output, "Brixa 4.03a by Varnhold.\nRandom mode = false\n"
                                             "To be used with WinBoard or an UCI based GUI.\nfeature done=0\n"
                                             "File brixa.ini found.\n"
                                             "External opening book (/dev/urandom) is no regular file and not used.\n"
                                             "Hashtable of 8 MB used\nWe will giveup if 1000 points behind.\n"
                                             "feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\n"
                                             "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\n"
                                             "Execution of Brixa terminates.\n"))
        << run.output;
    // The run must still end with 0 after refusing the device.
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
