// The engine door. Taking back game moves replays the game from its start;
// a replay that meets a move the game cannot hold refuses and leaves the
// game alone. A full record drops its oldest moves and keeps take-backs
// working over the moves it keeps. A new game, a set-up position and a
// search without a move leave the game as the faces expect.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/move.h"
#include "search/engine.h"
#include "support/report_support.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

// Each test starts from a new game in the engine and leaves one behind.
class EngineDoor : public testing::Test {
protected:
    void SetUp() override { newGame(engine, true); }
    void TearDown() override { newGame(engine, true); }
    Game& game = engine.game;
};

struct TakeBackCase {
    const char* name;
    const char* setUp;   // FEN, or nullptr for the standard start
    const char* before;  // moves played before the set-up becomes the game's start
    const char* kept;    // moves that stay
    const char* takenBack;
    bool taken;  // false: refused, the game unchanged
};
void PrintTo(const TakeBackCase& c, std::ostream* os) { *os << c.name; }

const TakeBackCase takeBackCases[] = {
    {"OneHalfMove", nullptr, "", "e2e4 e7e5 g1f3", "b8c6", true},
    {"TwoHalfMoves", nullptr, "", "e2e4 e7e5", "g1f3 b8c6", true},
    {"BackToTheStart", nullptr, "", "", "e2e4 e7e5", true},
    {"CastlingAndEnPassantComeBack", "4k3/8/8/8/3p4/8/4P3/4K2R w K - 0 1", "", "", "e1g1 e8d8 e2e4 d4e3", true},
    {"NotPastASetUpPosition", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", "e2e4", "e8d7 e4e5 d7e6", true},
    {"NotPastTheStart", nullptr, "", "", "e2e4 e7e5 g1f3", false},
    {"NotPastAnEdit", nullptr, "e2e4 e7e5", "", "g1f3 b8c6 f1c4", false},
};

class TakeBack : public EngineDoor, public testing::WithParamInterface<TakeBackCase> {};

TEST_P(TakeBack, ReplaysTheGameWithoutItsLastMoves) {
    const TakeBackCase& c = GetParam();
    auto expected = std::make_unique<Position>();
    if (c.setUp) setUpTestPosition(*expected, c.setUp);
    else setUpPosition(*expected, true);
    playTestMoves(*expected, c.before);
    if (c.setUp || *c.before) setGameStartPosition(game, *expected);
    playTestMoves(*expected, c.kept);
    Position& p = game.position;
    p = *expected;
    playTestMoves(p, c.takenBack);
    int plies = p.plyCount - expected->plyCount;
    if (!c.taken) {
        // One half-move more than the game holds since its start.
        *expected = p;
        plies++;
    }
    game.result = STALEMATE;
    EXPECT_EQ(takeBack(engine, plies), c.taken);
    EXPECT_TRUE(samePosition(p, *expected));
    // A game taken back goes on; a refused take-back changes nothing.
    EXPECT_EQ(game.result, c.taken ? GAME_ON : STALEMATE);
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeBack, testing::ValuesIn(takeBackCases),
                         [](const testing::TestParamInfo<TakeBackCase>& info) { return info.param.name; });

TEST_F(EngineDoor, AReplayThatMeetsAnImpossibleMoveIsRefusedQuietly) {
    Position& p = game.position;
    playTestMoves(p, "e2e4 e7e5 g1f3 b8c6");
    // A record whose second move starts from an empty square.
    p.moveHistory[1] = makeMoveWord(Sq::e6, Sq::e5, 0);
    auto before = std::make_unique<Position>(p);
    RecordingReporter reported;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(takeBack(engine, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(reported.errors.empty());
    EXPECT_EQ(reported.messages, "");
    EXPECT_TRUE(samePosition(p, *before));
}

// Half-moves `from` to `to` (counted from 0) of a legal game of 1300 knight
// moves and pawn pushes in which no position comes back, played through the
// door.
void playLongGame(int from, int to) {
    std::ifstream file(BRIXA_SOURCE_DIR "/tests/protocol_run/long_game.txt");
    std::string text;
    for (int ply = 0; ply < to; ply++) {
        ASSERT_TRUE(file >> text) << ply;
        if (ply < from) continue;
        Move m = testMove(engine.game.position, text.c_str());
        ASSERT_NE(m, NULL_MOVE) << text << " at " << ply;
        ASSERT_TRUE(playMove(engine, m, CALLER_CONSOLE)) << ply;
    }
}

using LongGame = EngineDoor;

TEST_F(LongGame, FullRecordKeepsItsRecentMovesAndTheirTakeBacks) {
    const Position& p = game.position;
    playLongGame(0, MAX_GAME_PLIES + 1);
    EXPECT_EQ(gamePlies(p), MAX_GAME_PLIES + 1);
    EXPECT_EQ(p.plyCount, RECORD_KEPT_PLIES + 1);
    ASSERT_NE(game.start, nullptr);
    EXPECT_EQ(game.start->plyCount, 0);
    EXPECT_EQ(gamePlies(*game.start), MAX_GAME_PLIES - RECORD_KEPT_PLIES);
    auto earlier = std::make_unique<Position>(p);
    playLongGame(MAX_GAME_PLIES + 1, MAX_GAME_PLIES + 3);
    ASSERT_TRUE(takeBack(engine, 2));
    EXPECT_TRUE(samePosition(p, *earlier));
    // Every kept move can be taken back, none before them.
    EXPECT_FALSE(takeBack(engine, p.plyCount + 1));
    ASSERT_TRUE(takeBack(engine, p.plyCount));
    EXPECT_TRUE(samePosition(p, *game.start));
}

TEST_F(LongGame, RepetitionCountsOnAfterTheRecordDropsItsOldMoves) {
    Position& p = game.position;
    playLongGame(0, MAX_GAME_PLIES + 2);
    ASSERT_EQ(p.plyCount, RECORD_KEPT_PLIES + 2);
    EXPECT_EQ(repetitionCount(p), 0);
    for (int lap = 1; lap <= 2; lap++) {
        for (const char* text : {"c5b3", "h3g1", "b3c5", "g1h3"}) ASSERT_TRUE(playGameMove(p, testMove(p, text), CALLER_CONSOLE));
        EXPECT_EQ(repetitionCount(p), lap);
    }
}

TEST_F(EngineDoor, NewGameClearsTheResultAndTheStart) {
    playTestMoves(game.position, "e2e4 e7e5");
    setGameStartPosition(game, game.position);
    game.result = REPETITION_DRAW;
    newGame(engine, true);
    EXPECT_EQ(game.result, GAME_ON);
    EXPECT_EQ(game.start, nullptr);
    EXPECT_EQ(game.position.plyCount, 0);
}

TEST_F(EngineDoor, SetPositionStartsTheGameThere) {
    auto p = std::make_unique<Position>();
    setUpTestPosition(*p, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    game.result = STALEMATE;
    setPosition(engine, *p);
    EXPECT_EQ(game.result, GAME_ON);
    EXPECT_TRUE(samePosition(game.position, *p));
    ASSERT_NE(game.start, nullptr);
    EXPECT_TRUE(samePosition(*game.start, *p));
    // A take-back does not reach before the set-up.
    ASSERT_TRUE(playMove(engine, testMove(game.position, "e2e4"), CALLER_CONSOLE));
    EXPECT_FALSE(takeBack(engine, 2));
    EXPECT_TRUE(takeBack(engine, 1));
    EXPECT_TRUE(samePosition(game.position, *p));
}

TEST_F(EngineDoor, ThinkLeavesTheGameAndGoPlaysTheMove) {
    prepareEngineSearch(1);
    engine.limits.maxPlies = 3;
    playTestMoves(game.position, "e2e4 e7e5");
    auto before = std::make_unique<Position>(game.position);
    engine.limits.stop = false;
    think(engine);
    EXPECT_TRUE(samePosition(game.position, *before));
    EXPECT_NE(engine.search->rootBestMove, NULL_MOVE);
    engine.limits.stop = false;
    go(engine);
    ASSERT_EQ(game.position.plyCount, before->plyCount + 1);
    EXPECT_EQ(game.position.moveHistory[before->plyCount], engine.search->rootBestMove);
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
    restoreSearchDefaults();
}

}  // namespace
