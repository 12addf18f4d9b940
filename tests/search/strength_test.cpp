// Playing at a level: the search keeps to its node budget and chooses among
// near-best lines, yet a level still takes a queen that hangs rather than a
// knight, plays a mate it sees, and never weakens an analysis.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/mode.h"
#include "engine/movegen.h"
#include "notation/movetext.h"
#include "search/engine.h"
#include "search/strength.h"
#include "support/report_support.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

class Level : public testing::Test {
protected:
    void SetUp() override {
        prepareEngineSearch(1);
        newGame(engine, true);
    }
    void TearDown() override {
        engine.limits.strength = FULL_STRENGTH;
        engine.limits.maxPlies = MAX_ITERATION_PLIES;
        analyzeMode = false;
        randomMode = true;
        newGame(engine, true);
        restoreSearchDefaults();
    }
    // The move the engine thinks of in fen at the level, as text.
    std::string levelMove(const char* fen, int elo) {
        auto p = std::make_unique<Position>();
        setUpTestPosition(*p, fen);
        setPosition(engine, *p);
        engine.limits.strength = elo;
        engine.limits.stop = false;
        RecordingReporter quiet;
        think(engine);
        char text[MOVE_TEXT_SIZE];
        moveToText(text, engine.search->rootBestMove);
        std::string move = text;
        return move.substr(0, move.find(' '));
    }
};

struct LevelCase {
    const char* name;
    const char* fen;
    const char* move;  // the one move every level plays
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

const LevelCase levelCases[] = {
    // Bxh5 wins the queen, Rxa4 only the knight: far beyond any margin.
    {"TakesTheHangingQueen", "6k1/8/8/7q/n7/8/4B3/R3K3 w - - 0 1", "e2h5"},
    {"PlaysTheMateInOne", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8"},
    {"PlaysTheOnlyMove", "7k/8/8/8/8/8/6q1/7K w - - 0 1", "h1g2"},
};

class LevelMove : public Level, public testing::WithParamInterface<LevelCase> {};

// Every level, and at each of them games that vary (a new draw every move)
// as well as games that repeat.
TEST_P(LevelMove, IsPlayedAtEveryLevel) {
    const LevelCase& c = GetParam();
    for (int elo = LEVEL_MIN_ELO; elo <= LEVEL_MAX_ELO; elo += 200) {
        for (bool vary : {false, true}) {
            randomMode = vary;
            EXPECT_EQ(levelMove(c.fen, elo), c.move) << "Elo " << elo << (vary ? ", varying" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, LevelMove, testing::ValuesIn(levelCases),
                         [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

// A level answers with a legal move under the face's own depth and node
// limits, the smaller of its and theirs holding.
TEST_F(Level, AnswersWithALegalMoveUnderDepthAndNodeLimits) {
    const char* const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
    for (long long nodes : {0LL, 1LL, 200LL, 100000LL}) {
        for (int plies : {1, 3, MAX_ITERATION_PLIES}) {
            engine.limits.nodeLimit = nodes;
            engine.limits.maxPlies = plies;
            const std::string move = levelMove(middlegame, LEVEL_MIN_ELO);
            auto p = std::make_unique<Position>();
            setUpTestPosition(*p, middlegame);
            EXPECT_NE(testMove(*p, move.c_str()), NULL_MOVE) << move << " at " << nodes << " nodes, " << plies << " plies";
            EXPECT_EQ(engine.limits.nodeLimit, nodes) << "the face's limit comes back";
        }
    }
    engine.limits.nodeLimit = 0;
}

// An analysis runs to the depth asked for whatever the level: the lowest
// level's budget ends a search long before.
TEST_F(Level, AnalysisIsNeverWeakened) {
    const char* const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
    constexpr int PLIES = 6;
    engine.limits.maxPlies = PLIES;
    levelMove(middlegame, LEVEL_MIN_ELO);
    EXPECT_LT(engine.search->completedDepth, PLIES * 8);
    analyzeMode = true;
    levelMove(middlegame, LEVEL_MIN_ELO);
    EXPECT_EQ(engine.search->completedDepth, PLIES * 8);
}

}  // namespace
