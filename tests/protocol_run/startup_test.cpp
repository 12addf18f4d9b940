// Start-up of the real executable as a GUI sees it: the first lines, the
// first command, the end of input. BRIXA_CMD names the program (for the
// Windows build: wine, or wine with the pipe launcher, before brixa.exe).
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "child.h"

namespace {

const char* const banner =
    "Brixa 4.03a by Varnhold.\n"
    "To be used with WinBoard or an UCI based GUI.\n"
    "feature done=0\n";
const char* const defaultConfiguration =
    "No file brixa.ini found.\n"
    "Hashtable of 8 MB used\n"
    "We will giveup if 1000 points behind.\n";
const char* const refusal = "This program expects the command xboard, sent by WinBoard.\n";

struct StartupCase {
    const char* name;
    std::string input;
    std::string expected;
    int exitCode;
    bool windowMode;        // the first character opens the window
    bool randomMarker;      // "noRandomB.txt" in the working directory
};
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }


std::string start() { return std::string(banner) + defaultConfiguration; }

const std::vector<StartupCase>& cases() {
    static const std::vector<StartupCase> table = {
        {"XboardThenQuit", "xboard\nquit\n",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n", 0,
         false, false},
        {"XboardThenEndOfInput", "xboard\n",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\n", 0, false, false},
        {"UnknownLinesAreIgnoredUntilQuit", "xboard\nhint\nxyz\n\nquit\n",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n", 0,
         false, false},
        {"UciThenQuit", "uci\nquit\n", start(), 0, false, false},
        {"UciThenEndOfInput", "uci\n", start(), 0, false, false},
        {"XboardInsideWinboardSwitchesToUci", "xboard\nuci\nquit\n",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\n", 0, false, false},
        {"XboardWithTrailingBlankIsRefused", "xboard \nquit\n", start() + refusal, 1, false, false},
        {"NewIsRefused", "new\n", start() + refusal, 1, false, false},
        {"UciUpperCaseIsRefused", "ucI\n", start() + refusal, 1, false, false},
        {"LastLineWithoutNewline", "xboard",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\n", 0, false, false},
        {"MarkerFileTurnsRandomModeOff", "xboard\nquit\n",
         "Brixa 4.03a by Varnhold.\nRandom mode = false\nTo be used with WinBoard or an UCI based "
         "GUI.\nfeature done=0\n" +
             std::string(defaultConfiguration) +
             "feature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n",
         0, false, true},
        {"LongUciLineIsRefused", "uci\n" + std::string(4000, 'a') + "\nquit\n",
         start() + "Input line too long\n", 1, false, false},
        {"LongestUciLineIsTaken", "uci\n" + std::string(3996, 'a') + "\nquit\n", start(), 0, false,
         false},
        {"LongWinboardLineIsSplit", "xboard\n" + std::string(450, 'q') + "\nquit\n",
         start() + "feature ping=1 setboard=1 analyze=1 done=1\nExecution of Brixa terminates.\n", 0,
         false, false},
        // The window face: on Linux a line that says how to start the window.
        {"EndOfInputChoosesWindow", "", "", 0, true, false},
        {"EmptyFirstLineChoosesWindow", "\nxboard\n", "", 0, true, false},
        {"OtherLetterChoosesWindow", "hello\n", "", 0, true, false},
    };
    return table;
}

class Startup : public testing::TestWithParam<StartupCase> {};

TEST_P(Startup, PrintsExactLinesAndExitCode) {
    const StartupCase& c = GetParam();
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
    bool windowsBuild = command.front() == "wine";
    if (c.windowMode && windowsBuild) GTEST_SKIP() << "the window test covers this under Wine";

    std::vector<std::pair<std::string, std::string>> files;
    if (c.randomMarker) files.push_back({"noRandomB.txt", ""});
    Transcript run = runTranscript(command, c.input, files);

    if (c.windowMode) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.output.find("wine brixa.exe"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("feature"), std::string::npos) << run.output;
        return;
    }
    EXPECT_EQ(run.output, c.expected);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Startup, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

}  // namespace
