/*
 * Tests for setting up and copying a Position. A full setup must fill every derived field (counts,
 * material, castling bits, king squares, key). An empty setup must clear the board and counters
 * but keep the fields the caller filled. The hash key must leave castling out and be complemented
 * for Black to move. A plain assignment must copy the whole position, so that both copies play the
 * same line identically.
 */
#include <gtest/gtest.h>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/position.h"
#include "support/test_position.h"

namespace {

// plyCount is set to 12 first, so the later check for 0 shows the reset clears it. With squares
// numbered a1 = 0, the kings sit on 4 (e1) and 60 (e8), the queens on 3 and 59, and Black's rooks
// on 56 and 63. 7280 is each side's full material, and castling 15 is the four rights.
TEST(Position, StartPosition) {
    static Position p;
    p.plyCount = 12;
    resetToStartPosition(p);
    EXPECT_EQ(popCount(p.occupied), 32);
    EXPECT_EQ(p.pieceCount[WHITE], 16);
    EXPECT_EQ(p.pieceCount[BLACK], 16);
    EXPECT_EQ(p.material[WHITE], 7280);
    EXPECT_EQ(p.material[BLACK], 7280);
    EXPECT_EQ(p.castling, 15u);
    EXPECT_EQ(p.epSquare, 0u);
    EXPECT_EQ(p.kingSquare[WHITE], 4);
    EXPECT_EQ(p.kingSquare[BLACK], 60);
    EXPECT_EQ(p.sideToMove, WHITE);
    EXPECT_EQ(p.plyCount, 0);
    EXPECT_EQ(p.fullmoveNumber, 1);
    EXPECT_EQ(p.hashKey, computeHashKey(p));
    EXPECT_EQ(p.board[3], QUEEN);
    EXPECT_EQ(p.board[59], QUEEN | BLACK_BIT);
    EXPECT_EQ(p.rooks[BLACK], bitMask[56] | bitMask[63]);
    EXPECT_TRUE(consistentPosition(p));
}

// Two moves are played first so there is a ply count and a non-empty board for the empty setup to
// clear. The checks split the fields into those it resets (side to move, ply and reversible
// counters, every bitboard, counts, material, castling) and those it keeps (en-passant square,
// halfmove clock, fullmove number).
TEST(Position, EmptySetUpKeepsTheCallersFields) {
    static Position p;
    setUpPosition(p, true);
    playTestMoves(p, "e2e4 g8f6");
    p.sideToMove = BLACK;
    p.epSquare = 20;
    p.halfmoveClock = 7;
    p.fullmoveNumber = 33;
    p.reversiblePlies = 5;
    setUpPosition(p, false);
    EXPECT_EQ(p.epSquare, 20u);
    EXPECT_EQ(p.halfmoveClock, 7);
    EXPECT_EQ(p.sideToMove, WHITE);
    EXPECT_EQ(p.plyCount, 0);
    EXPECT_EQ(p.reversiblePlies, 0);
    EXPECT_EQ(p.occupied | p.whitePieces | p.blackPieces | p.occupiedFiles, 0u);
    EXPECT_EQ(p.occupiedDiagA1H8 | p.occupiedDiagA8H1 | p.kings[WHITE] | p.pawns[BLACK], 0u);
    EXPECT_EQ(p.castling, 0u);
    EXPECT_EQ(p.pieceCount[WHITE] + p.pieceCount[BLACK], 0);
    EXPECT_EQ(p.material[WHITE] + p.material[BLACK], 0);
    EXPECT_EQ(p.fullmoveNumber, 33);
    // The kept en-passant square is in the key, as it will be once the
    // caller has filled the board.
    uint64_t emptyKey = epKeys[20];
    // Empty squares contribute to the key: every one of the 64 squares adds its key for piece code
    // 0, on top of the key for en-passant square 20.
    for (int sq = 0; sq < 64; sq++) emptyKey ^= pieceKeys[sq][0];
    EXPECT_EQ(p.hashKey, emptyKey);
}

// Clearing all four castling rights leaves the key unchanged, and switching the side to move to
// Black gives the bitwise complement of White's key.
TEST(Position, KeyIgnoresCastlingAndComplementsForBlack) {
    static Position p;
    setUpTestPosition(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    uint64_t white = p.hashKey;
    p.castling = 0;
    EXPECT_EQ(computeHashKey(p), white);
    p.sideToMove = BLACK;
    EXPECT_EQ(computeHashKey(p), ~white);
}

// A block copy is a complete position: the same moves give the same records.
TEST(Position, BlockCopyPlaysLikeItsOriginal) {
    // After two moves (Kiwipete with White castling long), the copy and the original play four
    // more moves. Each make must return the same undo word and leave both positions equal, and the
    // final legal-move counts must match.
    static Position original, copy;
    setUpTestPosition(original, testPositionTexts[1]);
    playTestMoves(original, "e1c1 b4c3");
    copy = original;
    const char* line[] = {"d2c3", "e8g8", "e5f7", "f8f7"};
    for (const char* text : line) {
        Move m = testMove(original, text);
        ASSERT_EQ(testMove(copy, text), m);
        uint32_t u1 = makeMove(original, m), u2 = makeMove(copy, m);
        EXPECT_EQ(u1, u2);
        EXPECT_TRUE(samePosition(original, copy));
    }
    MoveList copyMoves, originalMoves;
    generateMoves(copy, copyMoves, false);
    generateMoves(original, originalMoves, false);
    EXPECT_EQ(originalMoves.count, copyMoves.count);
}

}  // namespace
