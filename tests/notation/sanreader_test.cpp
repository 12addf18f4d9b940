/*
 * Tests the SAN reader sanToMove against fixed positions. Each SanReadCase gives a FEN, a move
 * text, the expected move as coordinates or "-", and the exact report texts in the order they are
 * raised. readSan sets up the position, generates its legal moves and reads the text while a
 * ReportCollector is in scope. expectedMove resolves the coordinates through testMove on a fresh
 * setup of the same FEN, so both sides yield move words built the same way. Separate tests probe
 * the token length limit, reads against empty or negative move lists, the geometric fallback for
 * bishops and queens, and pathClear with a blocker on every square.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/movegen.h"
#include "notation/sanreader.h"
#include "support/notation_support.h"
#include "support/test_position.h"

namespace {

// The standard start position, with White to move.
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The move read together with every report text raised during the read, in order.
struct ReadResult {
    Move move;
    std::vector<std::string> reports;
};

// Reads the token for the side to move of fen against its legal moves.
ReadResult readSan(const char* fen, const char* token) {
    static Position p;
    setUpTestPosition(p, fen);
    // Generated before the collector exists, so only reports raised by sanToMove itself end up in
    // the result.
    MoveList legal;
    generateMoves(p, legal, false);
    ReportCollector collector;
    Move m = sanToMove(p, p.sideToMove, token, legal);
    return {m, collector.reports};
}

// The generated legal move for coordinates, or SAN_NO_MOVE for "-".
Move expectedMove(const char* fen, const char* coordinates) {
    // "-" maps straight to SAN_NO_MOVE without touching the board, for cases where the reader must
    // return no move.
    if (std::string(coordinates) == "-") return SAN_NO_MOVE;
    static Position p;
    setUpTestPosition(p, fen);
    return testMove(p, coordinates);
}

struct SanReadCase {
    const char* fen;
    const char* token;
    const char* move;  // "-" for none
    std::vector<std::string> reports;
};

class SanReader : public testing::TestWithParam<SanReadCase> {};

TEST_P(SanReader, ReadsTheMoveAndReportsInOrder) {
    const SanReadCase& c = GetParam();
    const ReadResult r = readSan(c.fen, c.token);
    const Move expected = expectedMove(c.fen, c.move);
    // A NULL_MOVE here means the case's own coordinates did not resolve in its position, so the
    // case itself is wrong and the remaining checks are skipped.
    ASSERT_NE(expected, NULL_MOVE) << "bad test case " << c.move;
    EXPECT_EQ(r.move, expected) << c.token;
    EXPECT_EQ(r.reports, c.reports) << c.token;
}

// The FEN names the en passant square, d6 here and d3 below, so the pawn capture onto that empty
// square is legal.
const char* const EP_WHITE = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2";
const char* const EP_BLACK = "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1";
// The d8 rook lets the e7 pawn either push to e8 or capture on d8, each with a promotion.
const char* const PROMOTE = "3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1";
// Both knights reach d7. Naming the file or rank picks one, and the cases below show a bare "Nd7"
// resolving to f6d7.
const char* const KNIGHTS_BLACK = "1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1";
// The e2 knight is pinned by the rook on e8; the c6 knight is free.
const char* const PINNED_KNIGHT = "4r1k1/8/2N5/8/8/8/4N3/4K3 w - - 0 1";
const char* const CASTLE_BOTH = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// Besides plain reads, these cases fix how the reader treats a mismatch between text and board. A
// missing or extra "x" raises "capture confusion", yet the move is still returned when a legal one
// fits, as with "Bc4" onto the c4 rook. "0-0" and "0-0-0" read like the letter forms. Castling
// where the rook or right is absent names the side and wing in its report.
INSTANTIATE_TEST_SUITE_P(
    Moves, SanReader,
    testing::Values(
        SanReadCase{START, "e4", "e2e4", {}},
        SanReadCase{START, "e3", "e2e3", {}},
        SanReadCase{"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e4", "e3e4", {}},
        SanReadCase{START, "Nf3", "g1f3", {}},
        SanReadCase{START, "Nc3+", "b1c3", {}},
        SanReadCase{EP_WHITE, "exd6", "e5d6", {}},
        SanReadCase{EP_BLACK, "exd3", "e4d3", {}},
        SanReadCase{PROMOTE, "e8=Q", "e7e8q", {}},
        SanReadCase{"4k3/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=Q", "-", {"Input: capture confusion"}},
        SanReadCase{"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=Q", "e7e8q", {}},
        SanReadCase{"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e8Q", "e7e8q", {}},
        SanReadCase{"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e8q", "e7e8q", {}},
        SanReadCase{"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=N+", "e7e8n", {}},
        SanReadCase{PROMOTE, "exd8=R+", "e7d8r", {}},
        SanReadCase{"4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "axb1=Q+", "a2b1q", {}},
        SanReadCase{"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a1=N", "a2a1n", {}},
        SanReadCase{KNIGHTS_BLACK, "Nbd7", "b8d7", {}},
        SanReadCase{KNIGHTS_BLACK, "Nfd7", "f6d7", {}},
        SanReadCase{KNIGHTS_BLACK, "N8d7", "b8d7", {}},
        SanReadCase{KNIGHTS_BLACK, "Nd7", "f6d7", {}},
        SanReadCase{KNIGHTS_BLACK, "Nb8d7", "b8d7", {}},
        SanReadCase{PINNED_KNIGHT, "Nd4", "c6d4", {}},
        SanReadCase{PINNED_KNIGHT, "Nc3", "-", {"Input: unknown move"}},
        SanReadCase{"4k3/8/8/2b5/8/8/3P4/2B1KB2 w - - 0 1", "Bxc4", "f1c4", {"Input: capture confusion"}},
        SanReadCase{"4k3/8/8/8/2r5/8/8/4KB2 w - - 0 1", "Bxc4", "f1c4", {}},
        SanReadCase{"4k3/8/8/8/2r5/8/8/4KB2 w - - 0 1", "Bxc4+", "f1c4", {}},
        SanReadCase{"4k3/8/8/8/2r5/8/8/4KB2 w - - 0 1", "Bxc4#", "f1c4", {}},
        SanReadCase{"4k3/8/8/8/2r5/8/8/4KB2 w - - 0 1", "Bc4", "f1c4", {"Input: capture confusion"}},
        SanReadCase{CASTLE_BOTH, "O-O", "e1g1", {}},
        SanReadCase{CASTLE_BOTH, "O-O-O+", "e1c1", {}},
        SanReadCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", {}},
        SanReadCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "e8g8", {}},
        SanReadCase{CASTLE_BOTH, "0-0", "e1g1", {}},
        SanReadCase{CASTLE_BOTH, "0-0-0+", "e1c1", {}},
        SanReadCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "0-0", "e8g8", {}},
        SanReadCase{"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "0-0", "-", {"Input: white O-O"}},
        SanReadCase{"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O", "-", {"Input: white O-O"}},
        SanReadCase{"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "O-O", "-", {"Input: black O-O"}},
        SanReadCase{"4k2r/8/8/8/8/8/8/4K2R w K - 0 1", "O-O-O", "-", {"Input: white O-O-O"}},
        SanReadCase{"4k2r/8/8/8/8/8/8/4K2R b k - 0 1", "O-O-O", "-", {"Input: black O-O-O"}},
        SanReadCase{"8/8/8/8/8/k7/8/3K4 w - - 0 1", "Kd2", "d1d2", {}},
        SanReadCase{"8/8/8/8/8/k7/8/3K4 w - - 0 1", "Ke1", "d1e1", {}},
        SanReadCase{"8/8/8/8/8/k7/8/3K4 w - - 0 1", "Kd5", "-", {"Input: unknown move"}},
        SanReadCase{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "R1a3", "a1a3", {}},
        SanReadCase{"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "R1a3", "a1a3", {}},
        SanReadCase{"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "R4a3", "a4a3", {}},
        SanReadCase{"4k3/8/8/8/R7/8/8/R3K3 w - - 0 1", "Ra3", "a1a3", {}},
        SanReadCase{"3rk3/8/8/8/8/8/8/R2RK3 w - - 0 1", "Rdxd8+", "d1d8", {}},
        SanReadCase{"3rk3/8/8/8/8/8/8/R2RK3 w - - 0 1", "R1xd8", "d1d8", {}},
        SanReadCase{"3rk3/8/8/8/8/8/8/R2RK3 w - - 0 1", "Rd1xd8", "d1d8", {}},
        SanReadCase{"4k3/8/8/8/8/5n2/8/4K1N1 w - - 0 1", "Ng1xf3", "g1f3", {}},
        // A pinned rook is passed over for the legal one.
        SanReadCase{"4k3/8/8/8/R7/8/8/3RK3 w - - 0 1", "Rd4", "d1d4", {}},
        SanReadCase{"4k3/8/8/8/R7/8/8/r2RK3 w - - 0 1", "Rd4", "a4d4", {}},
        SanReadCase{"4k3/8/8/8/8/8/8/Q3K2Q w - - 0 1", "Qe2", "-", {"Input: unknown move"}},
        SanReadCase{"4k3/8/8/8/8/8/8/Q3K2Q w - - 0 1", "Qd1", "a1d1", {}},
        SanReadCase{"4k3/8/8/8/8/8/8/Q3K2Q w - - 0 1", "Qhf1", "h1f1", {}}));

// Reports of texts that cannot be read, in the order the reader finds them.
INSTANTIATE_TEST_SUITE_P(
    Errors, SanReader,
    testing::Values(
        SanReadCase{START, "e5", "-", {"Input: illegal pawn move", "Input: problem with pawn move"}},
        SanReadCase{START, "Zf3", "-", {"Input: first character", "Input: unknown move"}},
        SanReadCase{START, "Nf4", "-", {"Input: unknown move"}},
        SanReadCase{START, "exd5", "-", {"Input: capture confusion", "Input: piece captured by pawn"}},
        SanReadCase{"4k3/8/8/3P4/4P3/8/8/4K3 w - - 0 1", "exd5", "-", {"Input: piece captured by pawn"}},
        SanReadCase{"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e:d5", "e4d5", {"Input: capture confusion", "Input: pawn capture move"}},
        SanReadCase{"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5", {}},
        SanReadCase{"4k3/8/8/1n6/4P3/8/8/4K3 w - - 0 1", "exb5", "-", {"Input: pawn capture move"}},
        SanReadCase{"4k3/8/8/3nP3/8/8/8/4K3 w - d6 0 1", "exd6", "-",
                    {"Input: capture confusion", "Input: illegal pawn move"}},
        SanReadCase{"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e8K", "-", {"promotion not understood"}},
        SanReadCase{START, "e2e3e4", "-", {"Input: problem with pawn move"}},
        SanReadCase{START, "N$f3", "g1f3", {"Input: code of length 4 not understood"}},
        SanReadCase{"4k3/8/8/8/8/5n2/8/4K1N1 w - - 0 1", "N$xf3", "g1f3", {"Input, x in 3rd pos."}},
        SanReadCase{START, "Ng1-f3", "g1f3", {"Input: capt code length > 4 not understood"}},
        SanReadCase{START, "Ngf3", "g1f3", {}},
        SanReadCase{START, "Ng$f3", "g1f3", {"Input: capt code length > 4 not understood"}},
        SanReadCase{START, "Nf", "-", {}},
        SanReadCase{START, "Qd1d2d3", "-", {"Input: not yet implemented"}},
        SanReadCase{START, "Qf3", "-", {"Input: unknown move"}},
        // Capturing an own piece can never be right.
        SanReadCase{"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", "Bxd2", "-", {"Input: unknown move"}},
        SanReadCase{START, "Kxe2", "-", {"Input: unknown move"}},
        SanReadCase{START, "", "-", {}},
        SanReadCase{START, "+", "-", {}},
        SanReadCase{START, "x", "-", {}},
        SanReadCase{"4k3/8/8/8/8/8/8/K7 w - - 0 1", "e1", "-",
                    {"Input: illegal pawn move", "Input: problem with pawn move"}},
        SanReadCase{"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "e8", "-",
                    {"Input: capture confusion", "Input: illegal pawn move", "Input: problem with pawn move"}},
        // Captures onto the side's own first rank have no from-square: the
        // reports are those of any capture, and no move comes back.
        SanReadCase{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "dxe1", "-", {"Input: piece captured by pawn"}},
        SanReadCase{"4k3/8/8/8/8/8/K7/8 w - - 0 1", "dxe1", "-",
                    {"Input: capture confusion", "Input: piece captured by pawn"}},
        SanReadCase{"4k3/8/8/8/8/8/K7/4r3 w - - 0 1", "dxe1", "-", {}},
        SanReadCase{"4R3/k7/8/8/8/8/8/4K3 b - - 0 1", "fxe8=Q", "-", {}}));

// A five-character piece text without "x" in third place is reported and its
// second character is still read as a hint (or reported when it is none).
INSTANTIATE_TEST_SUITE_P(
    FiveCharacterHints, SanReader,
    testing::Values(
        SanReadCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nf-d2", "f3d2",
                    {"Input: capt code length > 4 not understood"}},
        SanReadCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nb-d2", "b1d2",
                    {"Input: capt code length > 4 not understood"}},
        SanReadCase{"4k3/8/8/6N1/8/8/8/4K1N1 w - - 0 1", "N5-f3", "g5f3",
                    {"Input: capt code length > 4 not understood"}},
        SanReadCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "N$-d2", "b1d2",
                    {"Input: capt code length > 4 not understood", "Input, x in 3rd pos."}},
        SanReadCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "N$xd2", "b1d2",
                    {"Input: capture confusion", "Input, x in 3rd pos."}},
        SanReadCase{"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "Nf3d2", "f3d2", {}}));

// Both tokens use 'g' as filler. The 99-character one, 1 + 96 + 2, is read further and fails as
// unimplemented. One more 'g' makes 100 characters, which is refused for its length alone.
TEST(SanReaderLimits, RejectsTokensLongerThan99Characters) {
    const std::string longest = "N" + std::string(96, 'g') + "f3";
    ReadResult r = readSan(START, longest.c_str());
    EXPECT_EQ(r.reports, (std::vector<std::string>{"Input: not yet implemented"}));
    EXPECT_EQ(r.move, SAN_NO_MOVE);

    const std::string tooLong = "N" + std::string(97, 'g') + "f3";
    r = readSan(START, tooLong.c_str());
    EXPECT_EQ(r.reports, (std::vector<std::string>{"Input: move text too long"}));
    EXPECT_EQ(r.move, SAN_NO_MOVE);
}

// Knights are looked up only among the listed legal moves, so an empty list or a negative count
// finds nothing. Each of the two reads raises exactly one report.
TEST(SanReaderLimits, WithoutLegalMovesRooksAndKnightsAreNotFound) {
    static Position p;
    setUpTestPosition(p, START);
    ReportCollector collector;
    MoveList none, negative;
    // A negative count must behave like an empty list, not be read as a length.
    negative.count = -5;
    EXPECT_EQ(sanToMove(p, WHITE, "Nf3", none), SAN_NO_MOVE);
    EXPECT_EQ(sanToMove(p, WHITE, "Nf3", negative), SAN_NO_MOVE);
    EXPECT_EQ(collector.reports.size(), 2u);
}

// Squares are rank * 8 + file, so f5 = 4 * 8 + 5 = 37, d3 = 2 * 8 + 3 = 19 and d1 = 3.
TEST(SanReaderLimits, BishopsAndQueensPreferTheLegalMoveElseGeometry) {
    // The d1 queen is pinned by the a1 rook; the f5 queen can go to d3.
    static Position p;
    setUpTestPosition(p, "4k3/8/8/5Q2/8/8/8/r2QK3 w - - 0 1");
    MoveList legal, none;
    generateMoves(p, legal, false);
    ReportCollector collector;
    // Bare, by file or by full square, the text resolves to the legal f5 queen move rather than
    // the pinned d1 queen.
    EXPECT_EQ(sanToMove(p, WHITE, "Qd3", legal), makeMoveWord(37, 19, 0));
    EXPECT_EQ(sanToMove(p, WHITE, "Qfd3", legal), makeMoveWord(37, 19, 0));
    EXPECT_EQ(sanToMove(p, WHITE, "Qf5d3", legal), makeMoveWord(37, 19, 0));
    // Named, the pinned queen is taken; the caller finds its move illegal.
    EXPECT_EQ(sanToMove(p, WHITE, "Qdd3", legal), makeMoveWord(3, 19, 0));
    // With no legal moves to prefer, the reader falls back to board geometry and picks the d1
    // queen.
    EXPECT_EQ(sanToMove(p, WHITE, "Qd3", none), makeMoveWord(3, 19, 0));
    EXPECT_TRUE(collector.reports.empty());
}

// Squares are indexed rank * 8 + file, and a path from a square to itself counts as clear.
TEST(PathTest, BisectsRanksFilesAndDiagonals) {
    uint8_t board[64] = {};
    const int a1 = 0, h1 = 7, a8 = 56, h8 = 63, d4 = 27, e5 = 36, c1 = 2, f4 = 29;
    EXPECT_TRUE(pathClear(board, a1, a1));
    EXPECT_TRUE(pathClear(board, a1, h8));
    EXPECT_TRUE(pathClear(board, h8, a1));
    EXPECT_TRUE(pathClear(board, a8, h1));
    EXPECT_TRUE(pathClear(board, a1, a8));
    EXPECT_TRUE(pathClear(board, c1, f4));
    // Puts a single pawn on each square in turn, checks every aligned pair drawn from the corners
    // and two centre squares, and clears the pawn again before moving on.
    for (int sq = 0; sq < 64; ++sq) {
        board[sq] = PAWN;
        for (int a : {a1, h1, a8, h8}) {
            for (int b : {a1, h1, a8, h8, d4, e5}) {
                // File and rank differences come from index & 7 and index >> 3. For h1 = 7 to d4 =
                // 27, df = 3 - 7 = -4 and dr = 3, so the pair is not aligned and is skipped.
                const int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
                if (a == b || !(df == 0 || dr == 0 || df == dr || df == -dr)) continue;
                // Blocked exactly when the pawn stands strictly between.
                bool between = false;
                // Steps along the line one square at a time, moving sign(dr) * 8 + sign(df) per
                // step. For a1 to d4, steps = 3 and i = 1 and 2 visit 9 (b2) and 18 (c3); the end
                // squares are never counted as between.
                const int steps = std::max(std::abs(df), std::abs(dr));
                for (int i = 1; i < steps; ++i)
                    between |= (a + i * ((dr > 0) - (dr < 0)) * 8 + i * ((df > 0) - (df < 0))) == sq;
                // Both directions are checked, so a path must be symmetric.
                EXPECT_EQ(pathClear(board, a, b), !between) << a << "-" << b << " with " << sq;
                EXPECT_EQ(pathClear(board, b, a), !between) << b << "-" << a << " with " << sq;
            }
        }
        board[sq] = EMPTY;
    }
}

}  // namespace
