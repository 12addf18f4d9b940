// Taking back game moves replays the game from its start; a replay that
// meets a move the game cannot hold refuses and leaves the game alone. A
// full record drops its oldest moves and keeps take-backs working over the
// moves it keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/game.h"
#include "engine/move.h"
#include "protocol/gamereset.h"
#include "support/report_support.h"
#include "support/test_position.h"

namespace {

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

class TakeBack : public testing::TestWithParam<TakeBackCase> {};

TEST_P(TakeBack, ReplaysTheGameWithoutItsLastMoves) {
    const TakeBackCase& c = GetParam();
    static Position p, expected;
    clearGameStartPosition();
    if (c.setUp) setUpTestPosition(expected, c.setUp);
    else setUpPosition(expected, true);
    playTestMoves(expected, c.before);
    if (c.setUp || *c.before) setGameStartPosition(expected);
    playTestMoves(expected, c.kept);
    p = expected;
    playTestMoves(p, c.takenBack);
    int plies = p.plyCount - expected.plyCount;
    if (!c.taken) {
        // One half-move more than the game holds since its start.
        expected = p;
        plies++;
    }
    EXPECT_EQ(takeBackGameMoves(p, plies), c.taken);
    EXPECT_TRUE(samePosition(p, expected));
    clearGameStartPosition();
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeBack, testing::ValuesIn(takeBackCases),
                         [](const testing::TestParamInfo<TakeBackCase>& info) { return info.param.name; });

TEST(TakeBackRefusal, AReplayThatMeetsAnImpossibleMoveIsRefusedQuietly) {
    static Position p, before;
    clearGameStartPosition();
    setUpPosition(p, true);
    playTestMoves(p, "e2e4 e7e5 g1f3 b8c6");
    // A record whose second move starts from an empty square.
    p.moveHistory[1] = makeMoveWord(Sq::e6, Sq::e5, 0);
    before = p;
    RecordingReporter reported;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(takeBackGameMoves(p, 1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(reported.errors.empty());
    EXPECT_EQ(reported.messages, "");
    EXPECT_TRUE(samePosition(p, before));
}

// Half-moves `from` to `to` (counted from 0) of a legal game of 1300 knight
// moves and pawn pushes in which no position comes back.
void playLongGame(Position& p, int from, int to) {
    std::ifstream file(BRIXA_SOURCE_DIR "/tests/protocol_run/long_game.txt");
    std::string text;
    for (int ply = 0; ply < to; ply++) {
        ASSERT_TRUE(file >> text) << ply;
        if (ply < from) continue;
        makeRoomForGameMove(p);
        Move m = testMove(p, text.c_str());
        ASSERT_NE(m, NULL_MOVE) << text << " at " << ply;
        ASSERT_TRUE(playGameMove(p, m, CALLER_CONSOLE)) << ply;
    }
}

TEST(LongGame, FullRecordKeepsItsRecentMovesAndTheirTakeBacks) {
    static Position p, earlier;
    clearGameStartPosition();
    setUpPosition(p, true);
    playLongGame(p, 0, MAX_GAME_PLIES + 1);
    EXPECT_EQ(gamePlies(p), MAX_GAME_PLIES + 1);
    EXPECT_EQ(p.plyCount, RECORD_KEPT_PLIES + 1);
    ASSERT_NE(gameStartPosition, nullptr);
    EXPECT_EQ(gameStartPosition->plyCount, 0);
    EXPECT_EQ(gamePlies(*gameStartPosition), MAX_GAME_PLIES - RECORD_KEPT_PLIES);
    earlier = p;
    playLongGame(p, MAX_GAME_PLIES + 1, MAX_GAME_PLIES + 3);
    ASSERT_TRUE(takeBackGameMoves(p, 2));
    EXPECT_TRUE(samePosition(p, earlier));
    // Every kept move can be taken back, none before them.
    EXPECT_FALSE(takeBackGameMoves(p, p.plyCount + 1));
    ASSERT_TRUE(takeBackGameMoves(p, p.plyCount));
    EXPECT_TRUE(samePosition(p, *gameStartPosition));
    clearGameStartPosition();
}

TEST(LongGame, RepetitionCountsOnAfterTheRecordDropsItsOldMoves) {
    static Position p;
    clearGameStartPosition();
    setUpPosition(p, true);
    playLongGame(p, 0, MAX_GAME_PLIES + 2);
    ASSERT_EQ(p.plyCount, RECORD_KEPT_PLIES + 2);
    EXPECT_EQ(repetitionCount(p), 0);
    for (int lap = 1; lap <= 2; lap++) {
        for (const char* text : {"c5b3", "h3g1", "b3c5", "g1h3"}) ASSERT_TRUE(playGameMove(p, testMove(p, text), CALLER_CONSOLE));
        EXPECT_EQ(repetitionCount(p), lap);
    }
    clearGameStartPosition();
}

}  // namespace
