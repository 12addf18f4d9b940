// Two search contexts share nothing but the transposition table: a search
// gives the same score, depth, variation, node count and statistics
// whatever another context searched before it, in between or inside it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "search/depthsearch.h"
#include "search/transposition.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

// A middlegame and a rook ending with pawns: the endgame phase, the pawn
// hash and the ordering tables of one differ from the other's.
const char* const positionA = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
const char* const positionB = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr int PLIES_A = 5;
constexpr int PLIES_B = 7;

struct Outcome {
    DepthSearchResult result;
    SearchStats stats;
};

// Searches the position from its text in ctx, on the table as it stands.
Outcome searchIn(SearchContext& ctx, const char* text, int plies) {
    Position p;
    setUpTestPosition(p, text);
    clearSearchStats(ctx);
    Outcome o;
    o.result = searchToDepth(ctx, p, plies);
    o.stats = ctx.stats;
    return o;
}

testing::AssertionResult sameOutcome(const Outcome& got, const Outcome& want) {
    const DepthSearchResult& a = got.result;
    const DepthSearchResult& b = want.result;
    const struct {
        const char* name;
        long long got, want;
    } items[] = {
        {"score", a.score, b.score},
        {"depth", a.depth, b.depth},
        {"nodes", a.nodes, b.nodes},
        {"stopped", a.stopped, b.stopped},
        {"pvLength", a.pvLength, b.pvLength},
        {"generations", got.stats.generations, want.stats.generations},
        {"null-move searches", got.stats.nullMoveSearches, want.stats.nullMoveSearches},
        {"futility prunes", got.stats.futilityPrunes, want.stats.futilityPrunes},
        {"check extensions", got.stats.checkExtensions, want.stats.checkExtensions},
        {"remembered from the table", got.stats.rememberedFromTable, want.stats.rememberedFromTable},
    };
    testing::AssertionResult result = testing::AssertionSuccess();
    bool same = true;
    for (const auto& item : items) {
        if (item.got == item.want) continue;
        if (same) result = testing::AssertionFailure();
        same = false;
        result << item.name << " is " << item.got << ", alone " << item.want << "; ";
    }
    if (!same) return result;
    for (int i = 0; i < a.pvLength; i++)
        if (a.pv[i] != b.pv[i]) return testing::AssertionFailure() << "the variation differs at ply " << i + 1;
    return result;
}

class SearchContexts : public testing::Test {
protected:
    void SetUp() override {
        prepareSearch(first, 4);
        prepareSearch(second, 4);
        aloneA = searchAlone(positionA, PLIES_A);
        aloneB = searchAlone(positionB, PLIES_B);
        hashClear();
    }
    void TearDown() override { restoreSearchDefaults(); }

    // The position searched in a context of its own on a cleared table.
    static Outcome searchAlone(const char* text, int plies) {
        TestSearch alone;
        hashClear();
        return searchIn(*alone.ctx, text, plies);
    }

    TestSearch first;
    TestSearch second;
    Outcome aloneA{};
    Outcome aloneB{};
};

TEST_F(SearchContexts, OneAfterTheOtherSearchLikeEachAlone) {
    EXPECT_TRUE(sameOutcome(searchIn(*first.ctx, positionA, PLIES_A), aloneA));
    hashClear();
    EXPECT_TRUE(sameOutcome(searchIn(*second.ctx, positionB, PLIES_B), aloneB));
}

// A context searching the same position twice keeps its ordering tables
// from the first search; what a second context searched in between
// changes nothing of that.
TEST_F(SearchContexts, ASearchInAnotherContextLeavesTheFirstAlone) {
    Outcome twice;
    {
        TestSearch control;
        searchIn(*control.ctx, positionA, PLIES_A);
        hashClear();
        twice = searchIn(*control.ctx, positionA, PLIES_A);
    }
    hashClear();
    EXPECT_TRUE(sameOutcome(searchIn(*first.ctx, positionA, PLIES_A), aloneA));
    hashClear();
    EXPECT_TRUE(sameOutcome(searchIn(*second.ctx, positionB, PLIES_B), aloneB));
    hashClear();
    EXPECT_TRUE(sameOutcome(searchIn(*first.ctx, positionA, PLIES_A), twice));
}

// The second context's whole search runs at a poll of the first one's, on
// a table of its own: neither sees the other.
SearchContext* nestedContext = nullptr;
Outcome nestedOutcome{};
bool nestedDone = false;
bool searchNestedAtThePoll() {
    if (nestedDone) return false;
    nestedDone = true;
    std::vector<HashSlot> entries(hashTable.count);
    HashTable own = makeHashTable(entries.data(), hashTable.count, false);
    std::swap(hashTable, own);
    nestedOutcome = searchIn(*nestedContext, positionB, PLIES_B);
    std::swap(hashTable, own);
    return false;
}

TEST_F(SearchContexts, ASearchInsideAnotherSearchesLikeEachAlone) {
    nestedContext = second.ctx.get();
    nestedDone = false;
    first.limits.inputStopsSearch = searchNestedAtThePoll;
    const Outcome outer = searchIn(*first.ctx, positionA, PLIES_A);
    ASSERT_TRUE(nestedDone) << "the outer search never polled";
    EXPECT_TRUE(sameOutcome(outer, aloneA));
    EXPECT_TRUE(sameOutcome(nestedOutcome, aloneB));
    nestedContext = nullptr;
}

}  // namespace
