// Taking back a game move replays the game from its start; a replay that
// meets a move the game cannot hold refuses and leaves the game alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/game.h"
#include "engine/move.h"
#include "protocol/gamereset.h"
#include "support/test_position.h"

namespace {

TEST(TakeBack, ReplaysTheGameWithoutItsLastMove) {
    static Position p, expected;
    clearGameStartPosition();
    setUpPosition(expected, true);
    playTestMoves(expected, "e2e4 e7e5 g1f3");
    p = expected;
    playTestMoves(p, "b8c6");
    ASSERT_TRUE(takeBackGameMove(p));
    EXPECT_TRUE(samePosition(p, expected));
}

TEST(TakeBack, RefusesAReplayThatMeetsAnImpossibleMove) {
    static Position p, before;
    clearGameStartPosition();
    setUpPosition(p, true);
    playTestMoves(p, "e2e4 e7e5 g1f3 b8c6");
    // A record whose second move starts from an empty square.
    p.moveHistory[1] = makeMoveWord(Sq::e6, Sq::e5, 0);
    before = p;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(takeBackGameMove(p));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Impossible: ij0=44 piece=0 isBlack=1 errcode=4\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "tellusererror Unrecoverable error: Impossible: ij0=44 piece=0 isBlack=1 errcode=4\n");
    EXPECT_TRUE(samePosition(p, before));
}

}  // namespace
