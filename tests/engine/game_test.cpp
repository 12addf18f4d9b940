#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "support/report_support.h"
#include "support/test_position.h"

namespace {

struct RepetitionCase {
    const char* moves;
    int count;
    bool drawn;
};

// Counts after each scripted game from the start position.
const RepetitionCase repetitionCases[] = {
    {"e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6", 1, false},
    {"e2e4 e7e5 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 f3g1 c6b8 g1f3 b8c6", 2, true},
    // The start itself has no entry: its first recurrence is not counted.
    {"g1f3 g8f6 f3g1 f6g8", 0, false},
    {"g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 1, false},
    {"g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 2, true},
    // The scan stops at the capture, so the position it made counts late.
    {"e2e4 d7d5 e4d5 d8d5 b1c3 d5d8 c3b1 d8d5", 0, false},
    {"e2e4 d7d5 e4d5 d8d5 b1c3 d5d8 c3b1 d8d5 b1c3 d5d8 c3b1 d8d5", 1, false},
    {"g1f3 g8f6 f3g1", 0, false},
    // A pass does not stop the scan: a game whose record opens with one
    // (a Black-to-move set-up) counts its first position like any other.
    {"0000 g8f6 g1f3 f6g8 f3g1", 1, false},
    {"0000 g8f6 g1f3 f6g8 f3g1 g8f6 g1f3 f6g8 f3g1", 2, true},
};

TEST(GameRecord, RepetitionCount) {
    auto game = std::make_unique<Game>();
    Position& p = game->position;
    for (const RepetitionCase& c : repetitionCases) {
        setUpPosition(p, true);
        game->result = GAME_ON;
        playTestMoves(p, c.moves);
        EXPECT_EQ(repetitionCount(p), c.count) << c.moves;
        gameOverTest(*game);
        EXPECT_EQ(gameOver(*game), c.drawn) << c.moves;
        EXPECT_EQ(game->result == REPETITION_DRAW, c.drawn) << c.moves;
    }
}

TEST(GameRecord, InsufficientMaterial) {
    struct Case {
        const char* position;
        bool drawn;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},   {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/1N2K3 b - - 0 1", true}, {"4k1n1/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"2b1k3/8/8/8/8/8/8/4K3 w - - 0 1", true}, {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false}, {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false},
        {"4k3/8/8/8/8/8/8/2BBK3 w - - 0 1", false}, {"4k3/p7/8/8/8/8/8/4K3 w - - 0 1", false},
    };
    static Position p;
    for (const Case& c : cases) {
        setUpTestPosition(p, c.position);
        EXPECT_EQ(insufficientMaterial(p), c.drawn) << c.position;
    }
}

TEST(GameRecord, PlayablePosition) {
    struct Case {
        const char* position;
        bool playable;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        {"4k3/4Q3/8/8/8/8/8/4K3 b - - 0 1", true},    // the side to move may be in check
        {"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", false},   // the side that has moved may not
        {"4k3/8/8/8/8/8/4q3/4K3 b - - 0 1", false},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", false},        // no white king
        {"8/8/8/8/8/8/8/4K3 b - - 0 1", false},        // no black king
        {"4k2k/8/8/8/8/8/8/4K3 w - - 0 1", false},     // two black kings
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", false},
        {"P3k3/8/8/8/8/8/8/4K3 b - - 0 1", false},     // a pawn on the last rank
        {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", false},     // or on the first
        {"4k3/8/8/8/8/8/p7/4K3 w - - 0 1", true},
    };
    static Position p;
    for (const Case& c : cases) {
        setUpTestPosition(p, c.position);
        EXPECT_EQ(playablePosition(p), c.playable) << c.position;
    }
}

TEST(GameRecord, MateAndStalemate) {
    struct Case {
        const char* position;
        bool whiteMate, blackMate, stale;
    };
    const Case cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", true, false, false},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", false, true, false},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, false, true},
        {"8/8/8/8/8/5k2/5p2/5K2 w - - 0 1", false, false, true},
        {"7k/8/6K1/8/8/8/8/5Q2 b - - 0 1", false, false, false},
    };
    auto game = std::make_unique<Game>();
    for (const Case& c : cases) {
        setUpTestPosition(game->position, c.position);
        game->result = GAME_ON;
        gameOverTest(*game);
        EXPECT_EQ(gameOver(*game), c.whiteMate || c.blackMate || c.stale) << c.position;
        EXPECT_EQ(game->result == WHITE_MATED, c.whiteMate) << c.position;
        EXPECT_EQ(game->result == BLACK_MATED, c.blackMate) << c.position;
        EXPECT_EQ(game->result == STALEMATE, c.stale) << c.position;
    }
}

TEST(GameRecord, CountersFollowTheGame) {
    static Position p;
    setUpPosition(p, true);
    playTestMoves(p, "g1f3");
    EXPECT_EQ(p.fullmoveNumber, 1);
    EXPECT_EQ(p.halfmoveClock, 1);
    playTestMoves(p, "d7d5");
    EXPECT_EQ(p.fullmoveNumber, 2);
    EXPECT_EQ(p.halfmoveClock, 0);
    playTestMoves(p, "b1c3 g8f6 c3d5");
    EXPECT_EQ(p.halfmoveClock, 0);
    EXPECT_EQ(p.reversiblePlies, 0);
    playTestMoves(p, "f6d5 e2e3 c8g4 f1e2 b8c6 e1g1");
    EXPECT_EQ(p.halfmoveClock, 4);
    EXPECT_EQ(p.reversiblePlies, 4);
    EXPECT_EQ(p.fullmoveNumber, 6);
    // Black passes: a reversible half-move that ends the move pair.
    ASSERT_TRUE(playGameMove(p, NULL_MOVE, 2));
    EXPECT_EQ(p.halfmoveClock, 5);
    EXPECT_EQ(p.fullmoveNumber, 7);
    EXPECT_EQ(p.plyCount, 12);
}

// The clocks after one half-move of each kind: a set-up with half-move
// clock 10 and move 20, then the move. Castling and a pass are reversible;
// pawn moves of every kind and captures, the king's included, are not.
TEST(GameRecord, CountersByKindOfMove) {
    struct Case {
        const char* position;
        const char* move;
        int halfmoveClock, reversiblePlies, fullmoveNumber;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 10 20", "g1f3", 11, 1, 20},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 10 20", "e1g1", 11, 1, 20},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 10 20", "e8c8", 11, 1, 21},
        {"4k3/8/8/8/8/8/8/4K1N1 b - - 10 20", "0000", 11, 1, 21},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 10 20", "e2e4", 0, 0, 20},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 10 20", "e5d6", 0, 0, 20},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 10 20", "a7a8n", 0, 0, 20},
        {"4k3/8/8/8/8/8/8/3rK3 w - - 10 20", "e1d1", 0, 0, 20},
        {"4k3/8/8/8/8/8/8/3rK3 b - - 10 20", "d1d2", 11, 1, 21},
    };
    static Position p;
    for (const Case& c : cases) {
        setUpTestPosition(p, c.position);
        playTestMoves(p, c.move);
        EXPECT_EQ(p.halfmoveClock, c.halfmoveClock) << c.position << " " << c.move;
        EXPECT_EQ(p.reversiblePlies, c.reversiblePlies) << c.position << " " << c.move;
        EXPECT_EQ(p.fullmoveNumber, c.fullmoveNumber) << c.position << " " << c.move;
        EXPECT_EQ(p.plyCount, 1);
    }
}

// A finished game is not judged again: its result stays as it is even when
// the position on the board would say otherwise.
TEST(GameRecord, GameOverTestLeavesAFinishedGameAlone) {
    auto game = std::make_unique<Game>();
    setUpTestPosition(game->position, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
    game->result = GAME_OVER;
    gameOverTest(*game);
    EXPECT_EQ(game->result, GAME_OVER);
}

// The record refuses moves at its bound, and the deepest search line still
// fits on top of the longest game.
TEST(GameRecord, FullRecordRefusesMoves) {
    static Position p;
    setUpPosition(p, true);
    const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < MAX_GAME_PLIES; i++) ASSERT_TRUE(playGameMove(p, testMove(p, shuffle[i % 4]), 4)) << i;
    EXPECT_TRUE(gameRecordFull(p));
    EXPECT_EQ(p.plyCount, MAX_GAME_PLIES);
    uint64_t key = p.hashKey;
    EXPECT_FALSE(playGameMove(p, testMove(p, "e2e4"), 4));
    EXPECT_FALSE(playGameMove(p, NULL_MOVE, 2));
    EXPECT_EQ(p.plyCount, MAX_GAME_PLIES);
    EXPECT_EQ(p.hashKey, key);
    EXPECT_EQ(p.board[12], PAWN);

    // A search line of the remaining room: make and unmake stay inside.
    static Position before;
    before = p;
    Move line[HISTORY_SIZE - MAX_GAME_PLIES];
    uint32_t undo[HISTORY_SIZE - MAX_GAME_PLIES];
    int n = HISTORY_SIZE - MAX_GAME_PLIES;
    for (int i = 0; i < n; i++) {
        line[i] = testMove(p, shuffle[i % 4]);
        undo[i] = makeMove(p, line[i]);
    }
    EXPECT_EQ(p.plyCount, HISTORY_SIZE);
    EXPECT_EQ(repetitionCount(p), (HISTORY_SIZE - 4) / 4);
    for (int i = n - 1; i >= 0; i--) unmakeMove(p, line[i], undo[i]);
    EXPECT_TRUE(samePosition(p, before));
}

// A move whose from-square holds no piece of the side to move would corrupt
// the game: it is refused and reported, whichever site passes it.
TEST(GameRecord, ImpossibleMoveIsRefusedAndReported) {
    struct Case {
        const char* what;
        const char* moves;
        Move move;
        int caller;
        const char* text;
    } cases[] = {
        {"empty from-square, from the driver", "", makeMoveWord(Sq::e4, Sq::e5, 0), CALLER_DRIVER,
         "Impossible: ij0=28 piece=0 isBlack=0 errcode=20"},
        {"the other side's piece, from the window", "e2e4", makeMoveWord(Sq::d2, Sq::d4, 0), CALLER_WINDOW,
         "Impossible: ij0=11 piece=1 isBlack=1 errcode=8"},
    };
    static Position p, before;
    for (const Case& c : cases) {
        setUpPosition(p, true);
        playTestMoves(p, c.moves);
        before = p;
        RecordingReporter reported;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(playGameMove(p, c.move, c.caller)) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string(c.text) + "\n") << c.what;
        EXPECT_EQ(reported.errors, std::vector<std::string>{c.text}) << c.what;
        EXPECT_TRUE(samePosition(p, before)) << c.what;
    }
}

TEST(GameRecord, StartPositionCopy) {
    auto game = std::make_unique<Game>();
    Position& p = game->position;
    setUpTestPosition(p, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    setGameStartPosition(*game, p);
    ASSERT_NE(game->start, nullptr);
    EXPECT_TRUE(samePosition(*game->start, p));
    setUpPosition(p, true);
    setGameStartPosition(*game, p);
    EXPECT_TRUE(samePosition(*game->start, p));
    // The record may be stored again from itself.
    setGameStartPosition(*game, *game->start);
    EXPECT_TRUE(samePosition(*game->start, p));
    clearGameStartPosition(*game);
    EXPECT_EQ(game->start, nullptr);
}

}  // namespace
