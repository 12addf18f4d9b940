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

// Both ways of counting the last ply: the legal moves counted in bulk and
// every leaf made and tested.
TEST_P(PerftTest, CountsKnownLeaves) {
    const PerftCase& c = GetParam();
    static Position p;
    setUpTestPosition(p, testPositionTexts[c.position]);
    for (PerftCounting counting : {PERFT_BULK, PERFT_MAKE}) {
        perftCount = 0;
        perft(p, c.depth, counting);
        EXPECT_EQ(perftCount, c.leaves) << testPositionTexts[c.position] << " depth " << c.depth
                                        << (counting == PERFT_BULK ? " bulk" : " made");
    }
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, PerftTest, testing::ValuesIn(perftCases));

// The bulk count's shortcuts (pinned pieces, king steps, en passant) against
// the generator's own legality pass, which makes and tests every move.
void compareLegalCounts(Position& p, void*) {
    MoveList legal;
    generateMoves(p, legal, false);
    ASSERT_EQ(countLegalMoves(p), legal.count);
}

TEST(Perft, BulkCountAgreesWithMakingEveryMove) {
    walkRandomGames(41, 12, 80, compareLegalCounts, nullptr);
    // Pins that random games seldom reach: the en-passant capture that
    // takes two pawns off the king's rank, a pinned piece taking its
    // pinner or sliding along the pin, a pinned knight, a king beside a
    // checking slider and a king with a queen pinned on each line.
    const char* const pins[] = {
        "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1",
        "8/8/8/KPp4q/8/8/8/7k w - c6 0 1",
        "4k3/8/8/8/8/4r3/4R3/4K3 w - - 0 1",
        "4k3/8/8/1b6/8/3B4/8/5K2 w - - 0 1",
        "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/3r4/3K4 w - - 0 1",
        "4q2k/8/8/8/4Q3/8/q2QKQ1q/3Q1Q2 w - - 0 1",
    };
    static Position p;
    for (const char* text : pins) {
        setUpTestPosition(p, text);
        compareLegalCounts(p, nullptr);
        for (int depth = 2; depth <= 3; depth++) {
            uint64_t counts[2];
            for (PerftCounting counting : {PERFT_BULK, PERFT_MAKE}) {
                perftCount = 0;
                perft(p, depth, counting);
                counts[counting] = perftCount;
            }
            EXPECT_EQ(counts[PERFT_BULK], counts[PERFT_MAKE]) << text << " depth " << depth;
        }
    }
}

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
