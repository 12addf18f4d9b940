#include <gtest/gtest.h>

#include <cstring>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "support/test_position.h"

namespace {

struct PerftCase {
    const char* position;
    int depth;
    uint64_t leaves;
};

const char* const startText = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const rookEnding = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
const char* const promotions = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
const char* const checkedCastle = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
const char* const symmetric = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

const PerftCase perftCases[] = {
    {startText, 1, 20}, {startText, 2, 400}, {startText, 3, 8902}, {startText, 4, 197281},
    {startText, 5, 4865609},
    {kiwipete, 1, 48}, {kiwipete, 2, 2039}, {kiwipete, 3, 97862}, {kiwipete, 4, 4085603},
    {rookEnding, 1, 14}, {rookEnding, 2, 191}, {rookEnding, 3, 2812}, {rookEnding, 4, 43238},
    {rookEnding, 5, 674624},
    {promotions, 1, 6}, {promotions, 2, 264}, {promotions, 3, 9467}, {promotions, 4, 422333},
    {checkedCastle, 1, 44}, {checkedCastle, 2, 1486}, {checkedCastle, 3, 62379}, {checkedCastle, 4, 2103487},
    {symmetric, 1, 46}, {symmetric, 2, 2079}, {symmetric, 3, 89890}, {symmetric, 4, 3894594},
};

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, CountsKnownLeaves) {
    const PerftCase& c = GetParam();
    static Position p;
    setUpTestPosition(p, c.position);
    perftCount = 0;
    perft(p, c.depth);
    EXPECT_EQ(perftCount, c.leaves) << c.position << " depth " << c.depth;
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, PerftTest, testing::ValuesIn(perftCases));

}  // namespace
