#include <gtest/gtest.h>

#include <cstring>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "support/test_position.h"

namespace {

struct PerftCase {
    int position;
    int depth;
    uint64_t leaves;
};

// Indices into testPositionTexts.
enum { START, KIWIPETE, ROOK_ENDING, PROMOTIONS, CHECKED_CASTLE, SYMMETRIC };

const PerftCase perftCases[] = {
    {START, 1, 20}, {START, 2, 400}, {START, 3, 8902}, {START, 4, 197281},
    {START, 5, 4865609},
    {KIWIPETE, 1, 48}, {KIWIPETE, 2, 2039}, {KIWIPETE, 3, 97862}, {KIWIPETE, 4, 4085603},
    {ROOK_ENDING, 1, 14}, {ROOK_ENDING, 2, 191}, {ROOK_ENDING, 3, 2812}, {ROOK_ENDING, 4, 43238},
    {ROOK_ENDING, 5, 674624},
    {PROMOTIONS, 1, 6}, {PROMOTIONS, 2, 264}, {PROMOTIONS, 3, 9467}, {PROMOTIONS, 4, 422333},
    {CHECKED_CASTLE, 1, 44}, {CHECKED_CASTLE, 2, 1486}, {CHECKED_CASTLE, 3, 62379}, {CHECKED_CASTLE, 4, 2103487},
    {SYMMETRIC, 1, 46}, {SYMMETRIC, 2, 2079}, {SYMMETRIC, 3, 89890}, {SYMMETRIC, 4, 3894594},
};

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsKnownLeaves) {
    const PerftCase& c = GetParam();
    static Position p;
    setUpTestPosition(p, testPositionTexts[c.position]);
    perftCount = 0;
    perft(p, c.depth);
    EXPECT_EQ(perftCount, c.leaves) << testPositionTexts[c.position] << " depth " << c.depth;
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, PerftTest, testing::ValuesIn(perftCases));

TEST(Perft, PositionWithoutMovesHasNoLeaves) {
    static Position p;
    const char* const finished[] = {
        "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // mated
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                 // stalemate
    };
    for (const char* text : finished) {
        setUpTestPosition(p, text);
        for (int depth = 1; depth <= 3; depth++) {
            perftCount = 0;
            perft(p, depth);
            EXPECT_EQ(perftCount, 0u) << text << " depth " << depth;
        }
    }
}

TEST(Perft, LeavesThePositionAsItWas) {
    static Position p, before;
    setUpTestPosition(p, testPositionTexts[KIWIPETE]);
    playTestMoves(p, "e1g1 h3g2");
    before = p;
    perftCount = 0;
    perft(p, 3);
    EXPECT_TRUE(samePosition(p, before));
}

// The count asks its stop hook now and then: a count that is told to stop
// ends early with the position as it was; one that is not
// told runs to its end.
int stopQuestions = 0;
bool stopAtTheThirdQuestion() { return ++stopQuestions >= 3; }
bool neverStop() { return false; }

TEST(Perft, StopsWhenItsHookSaysSo) {
    static Position p, before;
    setUpTestPosition(p, testPositionTexts[KIWIPETE]);
    before = p;
    perftStopRequested = stopAtTheThirdQuestion;
    perftCount = 0;
    EXPECT_FALSE(perft(p, 4));
    EXPECT_EQ(stopQuestions, 3);
    EXPECT_LT(perftCount, 4085603u);
    EXPECT_TRUE(samePosition(p, before));

    perftStopRequested = neverStop;
    perftCount = 0;
    EXPECT_TRUE(perft(p, 4));
    EXPECT_EQ(perftCount, 4085603u);
    perftStopRequested = nullptr;
}

TEST(Perft, DepthBelowOneCountsAsOne) {
    static Position p;
    setUpPosition(p, true);
    for (int depth : {0, -3}) {
        perftCount = 0;
        perft(p, depth);
        EXPECT_EQ(perftCount, 20u);
    }
}

TEST(Perft, DepthIsCutToTheRoomInTheHistories) {
    static Position p;
    setUpPosition(p, true);
    p.plyCount = HISTORY_SIZE - 1;
    perftCount = 0;
    perft(p, 4);
    EXPECT_EQ(perftCount, 20u);
    EXPECT_EQ(p.plyCount, HISTORY_SIZE - 1);

    p.plyCount = HISTORY_SIZE;
    perftCount = 0;
    perft(p, 2);
    EXPECT_EQ(perftCount, 0u);
    EXPECT_EQ(p.plyCount, HISTORY_SIZE);
}

TEST(Perft, ReportTextHoldsCountsBeyondThirtyTwoBits) {
    char text[64];
    perftReport(text, sizeof text, 3195901860ull, 41.5);
    EXPECT_STREQ(text, "3195901860 moves, t = 41.500");
    perftReport(text, sizeof text, 20, 0.0);
    EXPECT_STREQ(text, "20 moves, t = 0.000");
    perftReport(text, sizeof text, 197281, 0.0626);
    EXPECT_STREQ(text, "197281 moves, t = 0.063");

    char small[8];
    perftReport(small, sizeof small, 4865609, 1.0);
    EXPECT_STREQ(small, "4865609");
}

}  // namespace
