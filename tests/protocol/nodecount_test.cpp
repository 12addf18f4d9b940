// Node counts beyond 2^31 (a long analysis passes them in half an hour):
// the thinking line keeps its columns, the window's analysis list shows
// them whole.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/position.h"
#include "platform/platform.h"
#include "protocol/thinkingline.h"
#include "search/search.h"
#include "search/searchstate.h"
#include "search/timecontrol.h"
#include "ui/thinkingreport.h"
#include "ui/thinkingstate.h"
#include "ui/windowstate.h"

namespace {

constexpr long long BEYOND_32_BITS = 6000000000LL;

class NodeCount : public testing::Test {
protected:
    void SetUp() override {
        iterationDepth = 8;
        pvLength[0] = 0;
        searchStart = tickCount();
    }
    void TearDown() override {
        nodeCount = 0;
        iterationDepth = 0;
        analyzeMode = false;
        extraTime = 0;
    }
};

TEST_F(NodeCount, ThinkingLineKeepsItsColumns) {
    struct Case {
        long long nodes;
        const char* field;  // the node column with the blank after it
    } cases[] = {
        {42, "      42 "},
        {2147483647LL, "2147483647 "},
        {BEYOND_32_BITS, "6000000000 "},
    };
    for (const Case& c : cases) {
        nodeCount = c.nodes;
        testing::internal::CaptureStdout();
        winboardThinking(5, false);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_match(out, std::regex(" 1       5 [ 0-9]{4}[0-9] " + std::string(c.field) + "\n")))
            << out;
    }
}

TEST_F(NodeCount, AnalysisListShowsTheWholeCount) {
    static Position shown;
    setUpPosition(shown, true);
    Position* before = displayPosition;
    displayPosition = &shown;
    analyzeMode = true;
    takeThinkingLines();
    nodeCount = BEYOND_32_BITS;
    reportThinking(5, false);
    std::vector<std::string> lines = takeThinkingLines();
    displayPosition = before;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\t6000000000\t[1] 5"), std::string::npos) << lines[0];
}

}  // namespace
