// Node counts beyond 2^31 (a long analysis passes them in half an hour):
// the thinking line keeps its columns, the window's analysis list shows
// them whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/position.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "protocol/winboardreport.h"
#include "search/search.h"
#include "search/engine.h"
#include "search/thinking.h"
#include "ui/thinkingreport.h"
#include "ui/thinkingstate.h"
#include "ui/windowstate.h"

namespace {

// Six billion needs more than 32 bits, so a count held or printed through a 32-bit int would show
// a wrong value in both tests.
constexpr long long BEYOND_32_BITS = 6000000000LL;

// A thinking line of depth 1 and score 5 with the given node column: the
// time column between them is five characters wide, right-aligned digits.
bool isThinkingLine(const std::string& out, const std::string& nodeField) {
    const std::string head = " 1       5 ";
    const std::string tail = " " + nodeField + " \n";
    constexpr size_t TIME_WIDTH = 5;
    // The total length must match exactly, so a node field wider or narrower than expected fails
    // before any comparison. With the 11-character head and the 5-character time, the 42 case must
    // be 11 + 5 + 10 characters.
    if (out.size() != head.size() + TIME_WIDTH + tail.size()) return false;
    if (out.compare(0, head.size(), head) != 0 || out.compare(head.size() + TIME_WIDTH, tail.size(), tail) != 0)
        return false;
    // The time depends on the clock, so only its form is checked: blanks on the left, then at
    // least one digit and nothing but digits.
    std::string time = out.substr(head.size(), TIME_WIDTH);
    size_t first = time.find_first_not_of(' ');
    return first != std::string::npos && time.find_first_not_of("0123456789", first) == std::string::npos;
}

class NodeCount : public testing::Test {
protected:
    // The search clock starts at the current tick, so the time column measures only from the
    // test's own start.
    void SetUp() override {
        engine.search->iterationDepth = 8;
        engine.search->pvLength[0] = 0;
        engine.limits.searchStart = tickCount();
    }
    // Puts back the shared engine state and empties the reporter, since `thinkingOutput` reports
    // through whatever reporter is installed.
    void TearDown() override {
        engine.search->nodeCount = 0;
        engine.search->iterationDepth = 0;
        analyzeMode = false;
        engine.limits.extraTime = 0;
        reporter = {};
    }
};

TEST_F(NodeCount, ThinkingLineKeepsItsColumns) {
    installWinboardReporter();
    // 42 is right-aligned in eight characters. The 32-bit maximum and six billion are printed with
    // all their digits, widening the column rather than cutting the number.
    struct Case {
        long long nodes;
        const char* field;  // the node column
    } cases[] = {
        {42, "      42"},
        {2147483647LL, "2147483647"},
        {BEYOND_32_BITS, "6000000000"},
    };
    for (const Case& c : cases) {
        engine.search->nodeCount = c.nodes;
        // The WinBoard reporter writes the thinking line to standard output, so it is captured
        // around the single call.
        testing::internal::CaptureStdout();
        thinkingOutput(*engine.search, 5, false);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(isThinkingLine(out, c.field)) << out;
    }
}

TEST_F(NodeCount, AnalysisListShowsTheWholeCount) {
    // `displayPosition` is pointed at a freshly set up position for the recording. It is restored
    // before the `ASSERT`, which could otherwise return early and leave it pointing here.
    static Position shown;
    setUpPosition(shown, true);
    Position* before = displayPosition;
    displayPosition = &shown;
    analyzeMode = true;
    // Discards lines recorded by earlier tests, so exactly one line is counted below.
    takeThinkingLines();
    engine.search->nodeCount = BEYOND_32_BITS;
    reporter.thinking = recordThinkingLine;
    thinkingOutput(*engine.search, 5, false);
    std::vector<std::string> lines = takeThinkingLines();
    displayPosition = before;
    ASSERT_EQ(lines.size(), 1u);
    // The fields are tab-separated. The whole count must stand between tabs, directly before the
    // depth and score.
    EXPECT_NE(lines[0].find("\t6000000000\t[1] 5"), std::string::npos) << lines[0];
}

}  // namespace
