#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.h"
#include "notation/epd.h"
#include "notation/fen.h"
#include "support/notation_support.h"

namespace {

Position position;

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
int loadedLine() { return position.kingSquare[WHITE] + 1; }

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
    epdNumber = 1;
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite.epd", c.command, c.chosen)), "");
    EXPECT_EQ(loadedLine(), c.line);
    EXPECT_EQ(epdNumber, c.line);
    EXPECT_EQ(readTextFile("epdNr.txt"), std::to_string(c.line) + "\n");
    EXPECT_EQ(std::string(currentEpdLine), suiteLine(c.line));
    ASSERT_EQ(epdBestMoves.count, 1);
    EXPECT_EQ(moveTo(epdBestMoves.moves[0]), c.line + 8);
    clearGameStartPosition();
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

TEST(EpdSuite, StepsOnFromTheNumberItWroteItself) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suite());
    std::vector<int> lines;
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite", EPD_FIRST_POSITION, 0)), "");
    lines.push_back(loadedLine());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite", EPD_NEXT_POSITION, 0)), "");
        lines.push_back(loadedLine());
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    clearGameStartPosition();
}

TEST(EpdSuite, AnEmptyLineStartsAgainAtLineOne) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suiteLine(1) + "\n" + suiteLine(2) + "\n\n" + suiteLine(4) + "\n");
    writeTextFile("epdNr.txt", "2\n");
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite.epd", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(loadedLine(), 1);
    EXPECT_EQ(readTextFile("epdNr.txt"), "1\n");
    clearGameStartPosition();
}

TEST(EpdSuite, OverlongLinesAreCutAndStillCountAsOneLine) {
    ScratchDirectory scratch;
    const std::string longLine = suiteLine(1) + std::string(600, ' ') + "c0 \"end\";";
    writeTextFile("suite.epd", longLine + "\r\n" + suiteLine(2) + "\r\n");
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite.epd", EPD_FIRST_POSITION, 0)), "");
    EXPECT_EQ(std::string(currentEpdLine), longLine.substr(0, EPD_LINE_MAX));
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite.epd", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(std::string(currentEpdLine), suiteLine(2));
    EXPECT_EQ(loadedLine(), 2);
    clearGameStartPosition();
}

TEST(EpdSuite, FileNamesAreCompletedAndFenFilesLoadAsPositions) {
    ScratchDirectory scratch;
    writeTextFile("both.fen", "7k/8/8/8/8/8/8/3K4 w - - 0 1\n");
    writeTextFile("both.epd", suite());
    writeTextFile("only.epd", suite());
    EXPECT_EQ(completePositionFileName("both"), "both.fen");
    EXPECT_EQ(completePositionFileName("only"), "only.epd");
    EXPECT_EQ(completePositionFileName("none"), "none");
    EXPECT_EQ(completePositionFileName("x.EPD"), "x.EPD");

    EXPECT_EQ(std::string(loadTestSuitePosition(position, "both", EPD_NEXT_POSITION, 0)), "");
    EXPECT_EQ(position.kingSquare[WHITE], 3);
    EXPECT_EQ(readTextFile("epdNr.txt"), "");
    // File names do not tell case apart on Windows: an upper-case extension is still a suite.
    writeTextFile("UPPER.EPD", suite());
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "UPPER.EPD", EPD_CHOOSE_POSITION, 3)), "");
    EXPECT_EQ(loadedLine(), 3);
    EXPECT_EQ(readTextFile("epdNr.txt"), "3\n");
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "none", EPD_FIRST_POSITION, 0)),
              "Cannot open input position file");
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "gone.epd", EPD_FIRST_POSITION, 0)),
              "Cannot open input position file");
    clearGameStartPosition();
}

TEST(EpdSuite, UnknownCommandIsReported) {
    ScratchDirectory scratch;
    writeTextFile("suite.epd", suite());
    ReportCollector collector;
    EXPECT_EQ(std::string(loadTestSuitePosition(position, "suite.epd", 1099, 0)), "Unknown command code");
    EXPECT_EQ(collector.reports, (std::vector<std::string>{"Unknown command code"}));
}

}  // namespace
