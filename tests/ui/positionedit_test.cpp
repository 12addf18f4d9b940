/*
 * Tests two position-editing operations on whole positions. reversePosition mirrors the board,
 * swaps the colours and carries over the side to move, castling and en passant; restartGameRecord
 * keeps the board but resets the move history. Positions are compared through their FEN text.
 */
#include <gtest/gtest.h>

#include "engine/game.h"
#include "engine/move.h"
#include "notation/fen.h"
#include "support/test_position.h"
#include "ui/positionedit.h"

static std::string fenOf(const Position& p) {
    char text[FEN_TEXT_SIZE];
    writeFen(p, text, sizeof text);
    // Trailing newlines are dropped so the text compares equal to the bare FEN strings of the
    // cases.
    std::string s = text;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

TEST(ReversePosition, ExchangesColoursRanksCastlingAndEnPassant) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The first case moves the en-passant square from e3 to e6 and gives White the move, the
    // second turns KQ into kq, and the third mirrors a pawn on b7 to one on b2.
    const Case cases[] = {
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3",
         "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 3"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 3 20", "r3k2r/8/8/8/8/8/8/4K3 b kq - 3 20"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1", "4k3/8/8/8/8/8/1p6/R3K3 b Q - 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        static Position p, reversed, back;
        setUpTestPosition(p, c.before);
        reversePosition(p, reversed);
        EXPECT_EQ(fenOf(reversed), c.after);
        EXPECT_TRUE(consistentPosition(reversed));
        // Black to move: the record starts with the no-move.
        EXPECT_EQ(reversed.plyCount, reversed.sideToMove == BLACK ? 1 : 0);
        if (reversed.sideToMove == BLACK) {
            EXPECT_EQ(reversed.moveHistory[0], NULL_MOVE);
        }
        // Twice gives the board back.
        reversePosition(reversed, back);
        EXPECT_EQ(fenOf(back), fenOf(p));
        // The hash key must come back too, not only what the FEN shows.
        EXPECT_EQ(back.hashKey, p.hashKey);
    }
}

TEST(RestartGameRecord, KeepsThePositionAndFitsTheRecordToTheSideToMove) {
    static Position p;
    setUpTestPosition(p, startPositionText);
    playTestMoves(p, "e2e4 e7e5 g1f3");
    std::string before = fenOf(p);
    uint64_t key = p.hashKey;
    restartGameRecord(p);
    EXPECT_EQ(fenOf(p), before);
    EXPECT_EQ(p.hashKey, key);
    // After e2e4 e7e5 g1f3 Black is to move, so the new record holds just the null move and
    // plyCount is 1.
    EXPECT_EQ(p.plyCount, 1);
    EXPECT_EQ(p.moveHistory[0], NULL_MOVE);
    // The restarted record holds no earlier positions, so nothing counts as repeated.
    EXPECT_EQ(repetitionCount(p), 0);
    playTestMoves(p, "b8c6");
    restartGameRecord(p);
    EXPECT_EQ(p.plyCount, 0);
    // After b8c6 White is to move, so the record is empty and the first key history entry is the
    // current key.
    EXPECT_EQ(p.keyHistory[0], p.hashKey);
}
