/*
 * Checks the two move writers: moveToText, which gives five-character coordinate text, and
 * moveToSan, which gives standard algebraic text padded to five characters and reports moves that
 * do not fit the position. Expected moves are built with testMove from coordinates or with
 * makeMoveWord from square numbers counting a1 = 0 to h8 = 63.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/movegen.h"
#include "notation/movetext.h"
#include "support/report_support.h"
#include "support/test_position.h"

namespace {

std::string coordinateText(Move m) {
    char buffer[MOVE_TEXT_SIZE];
    // Filled with 'z' so bytes the writer leaves alone show up; bytes 5 to 7 must be zero, so the
    // writer ends the text after five characters and clears the following bytes through index 7.
    memset(buffer, 'z', sizeof buffer);
    moveToText(buffer, m);
    EXPECT_EQ(buffer[5], 0);
    EXPECT_EQ(buffer[6], 0);
    EXPECT_EQ(buffer[7], 0);
    return buffer;
}

TEST(MoveToText, FiveCharactersWithUpperCasePromotionLetter) {
    // Squares count from a1 = 0 along each rank, so e2 = 8 + 4 = 12 and e8 = 56 + 4 = 60.
    const int e2 = 12, e4 = 28, e7 = 52, e8 = 60, d8 = 59, d1 = 3, e1 = 4, d2 = 11, e5 = 36, d6 = 43;
    EXPECT_EQ(coordinateText(makeMoveWord(e2, e4, 0)), "e2e4 ");
    // The promotion piece sits from bit 20 of the move word and is written as the fifth character;
    // other moves get a blank there.
    EXPECT_EQ(coordinateText(makeMoveWord(e7, e8, 0) | (QUEEN << 20)), "e7e8Q");
    EXPECT_EQ(coordinateText(makeMoveWord(e7, d8, ROOK | BLACK_BIT) | (KNIGHT << 20)), "e7d8N");
    // Black promotions carry the colour bit; the letter stays upper case.
    EXPECT_EQ(coordinateText(makeMoveWord(d2, d1, 0) | ((ROOK | BLACK_BIT) << 20)), "d2d1R");
    EXPECT_EQ(coordinateText(makeMoveWord(d2, e1, ROOK) | ((BISHOP | BLACK_BIT) << 20)), "d2e1B");
    EXPECT_EQ(coordinateText(makeMoveWord(e5, d6, PAWN | BLACK_BIT) | EN_PASSANT_FLAG), "e5d6 ");
    EXPECT_EQ(coordinateText(NULL_MOVE), "h8h8 ");
}

struct SanCase {
    const char* fen;
    const char* move;  // coordinates as for testMove
    const char* san;
};

class SanWriter : public testing::TestWithParam<SanCase> {};

TEST_P(SanWriter, WritesPaddedText) {
    const SanCase& c = GetParam();
    static Position p;
    setUpTestPosition(p, c.fen);
    Move m = testMove(p, c.move);
    ASSERT_NE(m, NULL_MOVE) << c.move;
    char buffer[MOVE_TEXT_SIZE];
    // No report is expected for a legal move of the side to move.
    RecordingReporter reported;
    moveToSan(p, p.sideToMove, m, buffer);
    EXPECT_EQ(reported.messages, "");
    // Texts shorter than five characters are padded with blanks; longer ones such as exd8=Q are
    // not.
    EXPECT_EQ(std::string(buffer), c.san);
}

// Hints come only from other legal moves of the same piece type to the same square: file first,
// then rank when the files match, then both. With queens on e4, h4 and h1 all reaching e1, h4
// shares its file with h1 and its rank with e4, giving Qh4e1, while h1 shares only the file,
// giving Q1e1. Pinned pieces (the d1 queen on the a1 rook's rank, the d5 knight on the d8 rook's
// file) and blocked rooks give no hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanWriter,
    testing::Values(
        SanCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4   "},
        SanCase{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3  "},
        SanCase{"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "exd6 "},
        SanCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2 "},
        SanCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2 "},
        SanCase{"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g1f3", "N1f3 "},
        SanCase{"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "g5f3", "N5f3 "},
        // Only legal moves are told apart: a pinned knight needs no hint.
        SanCase{"4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2  "},
        SanCase{"rnbqk1nr/ppp2ppp/4p3/3p4/1b1PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 2 4", "g1e2", "Ne2  "},
        SanCase{"3rk3/8/8/3N4/8/8/2N5/3K4 w - - 0 1", "c2b4", "Nb4  "},
        SanCase{"N2rk3/8/8/3N4/8/8/8/3K4 w - - 0 1", "a8c7", "Nc7  "},
        SanCase{"4k3/8/8/5Q2/8/8/8/r2QK3 w - - 0 1", "f5d3", "Qd3  "},
        SanCase{"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1 "},
        SanCase{"4k3/8/8/8/8/8/8/R3KR2 w - - 0 1", "a1d1", "Rd1  "},
        SanCase{"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "a1a3", "R1a3 "},
        SanCase{"k7/8/8/7Q/8/8/1Q6/4K3 w - - 0 1", "b2e5", "Qbe5 "},
        SanCase{"4k3/8/8/8/8/8/1B3B2/4K3 w - - 0 1", "b2d4", "Bbd4 "},
        // File, else rank, else both.
        SanCase{"8/8/k7/8/4Q2Q/8/2K5/7Q w - - 0 1", "h4e1", "Qh4e1"},
        SanCase{"8/8/k7/8/4Q2Q/8/2K5/7Q w - - 0 1", "h1e1", "Q1e1 "},
        SanCase{"8/8/k7/8/4Q2Q/8/2K5/7Q w - - 0 1", "e4e1", "Qee1 "},
        SanCase{"8/8/k7/8/4Q2Q/8/2K5/7Q w - - 0 1", "h4h2", "Q4h2 "},
        SanCase{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "a1d1", "Rd1  "},
        SanCase{"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O  "},
        SanCase{"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O"},
        SanCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", "Kd2  "},
        SanCase{"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8=Q "},
        SanCase{"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q"},
        SanCase{"3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N "},
        SanCase{"4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "a2b1r", "axb1=R"},
        SanCase{"r3k3/8/8/8/8/8/7K/r7 b - - 0 1", "a8a4", "R8a4 "},
        SanCase{"4k3/8/2n5/8/8/8/8/4K1n1 b - - 0 1", "c6e5", "Ne5  "},
        SanCase{"4k3/3n4/8/4N3/8/8/8/4K3 w - - 0 1", "e5d7", "Nxd7 "},
        SanCase{"1n2k3/3n4/8/8/8/8/8/4K3 b - - 0 1", "b8c6", "Nc6  "},
        SanCase{"1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1", "b8d7", "Nbd7 "}));

TEST(SanWriter, ReportsAMoveOfTheWrongSideAndStillWritesIt) {
    static Position p;
    setUpTestPosition(p, "4k3/8/8/8/8/8/8/4K1N1 w - - 0 1");
    char buffer[MOVE_TEXT_SIZE];
    RecordingReporter reported;
    // Black is told to move White's g1 knight: the mismatch is reported, yet the text is still
    // written from the board.
    moveToSan(p, BLACK, makeMoveWord(6, 21, 0), buffer);
    EXPECT_EQ(reported.messages, "Output: strange situation 2 1");
    EXPECT_EQ(std::string(buffer), "Nf3  ");

    reported.messages.clear();
    // Square 20, e3, is empty: this too is reported, and the text is still written as a pawn move
    // to e4.
    moveToSan(p, WHITE, makeMoveWord(20, 28, 0), buffer);
    EXPECT_EQ(reported.messages, "Output: strange situation 0 0");
    EXPECT_EQ(std::string(buffer), "e4   ");
}

}  // namespace
