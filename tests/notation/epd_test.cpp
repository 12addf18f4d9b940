/*
 * Tests loading positions from an EPD suite with loadTestSuitePosition, which keeps the current
 * line number in epdNr.txt. suiteLine builds seven positions whose white king square and bm target
 * show which line was loaded, so loadedLine, epdBestMoves and currentEpdLine can be checked
 * against the line number. The cases cover the next, previous, first and choose commands: wrapping
 * at the ends, numbers that are out of range or unreadable, and an absent number file. Further
 * tests cover empty and overlong lines, completing file names, loading FEN files, upper-case
 * extensions, missing files and an unknown command code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "notation/epd.h"
#include "notation/fen.h"
#include "support/notation_support.h"

namespace {

// Seven positions told apart by where the white king stands (a1 ... g1),
// each with a bm move of that king.
std::string suiteLine(int n) {
    const char* const boards[] = {"K7", "1K6", "2K5", "3K4", "4K3", "5K2", "6K1"};
    const char* const moves[] = {"Kb2", "Kc2", "Kd2", "Ke2", "Kf2", "Kg2", "Kh2"};
    return std::string("7k/8/8/8/8/8/8/") + boards[n - 1] + " w - - bm " + moves[n - 1] + "; id \"" +
           std::to_string(n) + "\";";
}

std::string suite() {
    std::string text;
    for (int n = 1; n <= 7; ++n) text += suiteLine(n) + "\n";
    return text;
}

// The suite line the position was loaded from.
int loadedLine(const Game& g) { return g.position.kingSquare[WHITE] + 1; }

struct StepCase {
    const char* numberFile;  // nullptr: no epdNr.txt
    int command;
    int chosen;
    int line;
};

class EpdNavigation : public testing::TestWithParam<StepCase> {};

TEST_P(EpdNavigation, LoadsTheLineAndKeepsItsNumber) {
    const StepCase& c = GetParam();
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suite());
    if (c.numberFile) writeTextFile("epdNr.txt", c.numberFile);
    // The same start value for every case; the steps then follow the number in epdNr.txt, e.g. "5"
    // with next gives 6, not 2.
    epdNumber = 1;
    auto game = std::make_unique<Game>();
    // An empty message means the line loaded.
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite.epd", c.command, c.chosen)), "");
    EXPECT_EQ(loadedLine(*game), c.line);
    EXPECT_EQ(epdNumber, c.line);
    EXPECT_EQ(readTextFile("epdNr.txt"), std::to_string(c.line) + "\n");
    EXPECT_EQ(std::string(currentEpdLine), suiteLine(c.line));
    ASSERT_EQ(epdBestMoves.count, 1);
    // The bm king move lands on square line+8, as built in suiteLine.
    EXPECT_EQ(moveTo(epdBestMoves.moves[0]), c.line + 8);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EpdNavigation,
    testing::Values(StepCase{"5\n", EPD_NEXT_POSITION, 0, 6},
                    StepCase{"5\n", EPD_PREVIOUS_POSITION, 0, 4},
                    StepCase{"5\n", EPD_FIRST_POSITION, 0, 1},
                    StepCase{"5\n", EPD_CHOOSE_POSITION, 3, 3},
                    StepCase{"7\n", EPD_NEXT_POSITION, 0, 1},
                    StepCase{"1\n", EPD_PREVIOUS_POSITION, 0, 1},
                    StepCase{"5\n", EPD_CHOOSE_POSITION, 99, 1},
                    StepCase{"5\n", EPD_CHOOSE_POSITION, -4, 1},
                    StepCase{nullptr, EPD_NEXT_POSITION, 0, 2},
                    StepCase{"rubbish\n", EPD_NEXT_POSITION, 0, 2},
                    StepCase{"2147483647\n", EPD_NEXT_POSITION, 0, 1},
                    StepCase{"-2147483648\n", EPD_PREVIOUS_POSITION, 0, 1}));

// "suite" is completed to suite.epd, and each call steps on from the number written by the call
// before, wrapping from 7 to 1.
TEST(EpdSuite, StepsOnFromTheNumberItWroteItself) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suite());
    std::vector<int> lines;
    auto game = std::make_unique<Game>();
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite", EPD_FIRST_POSITION, 0)), "");
    lines.push_back(loadedLine(*game));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite", EPD_NEXT_POSITION, 0)), "");
        lines.push_back(loadedLine(*game));
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
}

TEST(EpdSuite, AnEmptyLineStartsAgainAtLineOne) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suiteLine(1) + "\n" + suiteLine(2) + "\n\n" + suiteLine(4) + "\n");
    writeTextFile("epdNr.txt", "2\n");
    auto game = std::make_unique<Game>();
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite.epd", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(loadedLine(*game), 1);
    EXPECT_EQ(readTextFile("epdNr.txt"), "1\n");
}

TEST(EpdSuite, OverlongLinesAreCutAndStillCountAsOneLine) {
    ScratchDirectory scratch;
    const std::string longLine = suiteLine(1) + std::string(600, ' ') + "c0 \"end\";";
    writeTextFile("suite.epd", longLine + "\r\n" + suiteLine(2) + "\r\n");
    auto game = std::make_unique<Game>();
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite.epd", EPD_FIRST_POSITION, 0)), "");
    EXPECT_EQ(std::string(currentEpdLine), longLine.substr(0, EPD_LINE_MAX));
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite.epd", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(std::string(currentEpdLine), suiteLine(2));
    EXPECT_EQ(loadedLine(*game), 2);
}

// A bare name prefers .fen over .epd and is left as it is when neither exists; a name that has an
// extension is kept.
TEST(EpdSuite, FileNamesAreCompletedAndFenFilesLoadAsPositions) {
    ScratchDirectory scratch;
    writeTextFile("both.fen", "7k/8/8/8/8/8/8/3K4 w - - 0 1\n");
    writeTextFile("both.epd", suite());
    writeTextFile("only.epd", suite());
    EXPECT_EQ(completePositionFileName("both"), "both.fen");
    EXPECT_EQ(completePositionFileName("only"), "only.epd");
    EXPECT_EQ(completePositionFileName("none"), "none");
    EXPECT_EQ(completePositionFileName("x.EPD"), "x.EPD");

    auto game = std::make_unique<Game>();
    // The FEN file loads as a single position with the king on d1 (square 3), and epdNr.txt reads
    // as empty, so no line number is kept.
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "both", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(game->position.kingSquare[WHITE], 3);
    EXPECT_EQ(readTextFile("epdNr.txt"), "");
    // File names do not tell case apart on Windows: an upper-case extension is still a suite.
    writeTextFile("UPPER.EPD", suite());
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "UPPER.EPD", EPD_CHOOSE_POSITION, 3)), "");
    EXPECT_EQ(loadedLine(*game), 3);
    EXPECT_EQ(readTextFile("epdNr.txt"), "3\n");
    // A name without a file and a missing suite file give the same message.
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "none", EPD_FIRST_POSITION, 0)),
              "Cannot open input position file");
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "gone.epd", EPD_FIRST_POSITION, 0)),
              "Cannot open input position file");
}

TEST(EpdSuite, UnknownCommandIsReported) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suite());
    ReportCollector collector;
    auto game = std::make_unique<Game>();
    // 1099 is no command code; the message is both returned and reported once.
    EXPECT_EQ(std::string(loadTestSuitePosition(*game, "suite.epd", 1099, 0)), "Unknown command code");
    EXPECT_EQ(collector.reports, (std::vector<std::string>{"Unknown command code"}));
}

}  // namespace
