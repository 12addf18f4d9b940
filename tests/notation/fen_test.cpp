/*
 * Checks the FEN and EPD reader and writer, and the position-file loader and saver built on them.
 * Most cases read text into the shared file-scope position through readFen, which resets it, reads
 * the board and, only if the board was accepted, the fields after the first blank. They then
 * compare it with a position set up independently by expectSameAs, or write it back with fenOf.
 * Parameterised suites cover round trips, en-passant squares and board texts. The remaining tests
 * load and save through a Game, and the EPD ones read the global best-move list that each EPD read
 * refills or clears.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "support/notation_support.h"
#include "support/report_support.h"
#include "support/test_position.h"

namespace {

// Shared by every helper and test here; what one test leaves in it is only cleared by the next
// setUpPosition call, so each reader test goes through readFen or sets the position up itself.
Position position;

// Reads fen as the window's loader does from text (EPD flag) or as the
// protocols do (board, then fields without the EPD flag).
std::string readFen(const char* fen, bool epd = false) {
    // Starts from the position setUpPosition gives with false, not the initial one that true gives
    // elsewhere, so no earlier test's pieces, rights or counters remain.
    setUpPosition(position, false);
    const char* message = readFenBoard(position, fen);
    // A non-empty message means the board text was refused; the fields are then not read and the
    // message is returned as is.
    if (*message) return message;
    // Everything after the first blank is passed on as the fields; with no blank an empty string
    // is passed, so side, rights, en-passant square and counters keep their defaults.
    const char* blank = strchr(fen, ' ');
    readFenFields(position, blank ? blank + 1 : "", epd);
    return "";
}

std::string fenOf(const Position& p) {
    // The written text ends in a newline, so every expected FEN below carries a trailing \n.
    char buffer[FEN_TEXT_SIZE];
    writeFen(p, buffer, sizeof buffer);
    return buffer;
}

// Every derived field agrees with a position set up independently.
void expectSameAs(const char* fen) {
    // Static like the other scratch positions here, and refilled by setUpTestPosition on every
    // call.
    static Position expected;
    setUpTestPosition(expected, fen);
    // The board is compared as its 64 squares byte by byte; the later checks cover the fields the
    // reader derives from it.
    EXPECT_EQ(memcmp(position.board, expected.board, 64), 0) << fen;
    EXPECT_EQ(position.whitePieces, expected.whitePieces);
    EXPECT_EQ(position.blackPieces, expected.blackPieces);
    EXPECT_EQ(position.occupiedFiles, expected.occupiedFiles);
    EXPECT_EQ(position.occupiedDiagA1H8, expected.occupiedDiagA1H8);
    EXPECT_EQ(position.occupiedDiagA8H1, expected.occupiedDiagA8H1);
    EXPECT_EQ(position.kingSquare[0], expected.kingSquare[0]);
    EXPECT_EQ(position.kingSquare[1], expected.kingSquare[1]);
    EXPECT_EQ(position.material[0], expected.material[0]);
    EXPECT_EQ(position.material[1], expected.material[1]);
    EXPECT_EQ(position.pieceCount[0], expected.pieceCount[0]);
    EXPECT_EQ(position.pieceCount[1], expected.pieceCount[1]);
    EXPECT_EQ(position.sideToMove, expected.sideToMove);
    EXPECT_EQ(position.castling, expected.castling);
    EXPECT_EQ(position.epSquare, expected.epSquare);
    EXPECT_EQ(position.hashKey, expected.hashKey);
    // Besides matching the independent setup, the stored key must equal one computed afresh from
    // the position.
    EXPECT_EQ(position.hashKey, computeHashKey(position));
}

class FenRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(FenRoundTrip, WritesBackWhatItRead) {
    const char* fen = GetParam();
    // ASSERT ends the case when the board is refused, so expectSameAs never compares a half-read
    // position.
    ASSERT_EQ(readFen(fen), "");
    expectSameAs(fen);
    // Writing back must reproduce the input exactly, counters and en-passant square included, plus
    // the newline fenOf keeps.
    EXPECT_EQ(fenOf(position), std::string(fen) + "\n");
}

// The texts cover black to move, kept en-passant squares on both sides of the capturing pawn,
// several subsets of castling rights, nonzero counters, bare kings and pawns about to promote.
INSTANTIATE_TEST_SUITE_P(
    Positions, FenRoundTrip,
    testing::Values("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                    "rnbqkbnr/pppppppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                    "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 5 40",
                    "r3k2r/8/8/8/8/8/8/R3K2R b Qk - 0 1",
                    "r3k2r/8/8/8/8/8/8/R3K2R w KQ - 12 7",
                    "r3k2r/8/8/8/8/8/8/R3K2R b kq - 99 120",
                    "8/8/8/8/3pP3/8/8/4K2k b - e3 0 57",
                    "4k3/8/8/8/8/8/8/4K3 w - - 0 1",
                    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2NP1N2/PPPBBPPP/R2QK2R w KQ - 4 9",
                    "8/P6k/8/8/8/8/6Kp/8 b - - 0 70"));

TEST(FenReader, MoveNumberZeroIsTheFirstMove) {
    // Move number 0 is read and written back as 1, while the halfmove count 1 is kept.
    ASSERT_EQ(readFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 1 0"), "");
    EXPECT_EQ(fenOf(position), "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 1 1\n");
}

TEST(FenReader, BlackToMoveEntersTheNullMoveFirst) {
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), "");
    // The reader enters a null move for White first: one ply, slot 0 holds NULL_MOVE and the
    // stored key equals the current hash, yet the written FEN still says move 1.
    EXPECT_EQ(position.plyCount, 1);
    EXPECT_EQ(position.moveHistory[0], NULL_MOVE);
    EXPECT_EQ(position.keyHistory[0], position.hashKey);
    EXPECT_EQ(position.sideToMove, BLACK);
    EXPECT_EQ(fenOf(position), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n");
}

TEST(FenReader, CastlingLettersNeedKingAndRookAtHome) {
    // A letter is kept only when king and rook stand on their home squares: here the h1 rook is
    // gone, so K is dropped while Qkq stay.
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1"), "");
    EXPECT_EQ(position.castling, (uint32_t)(WHITE_QUEENSIDE | BLACK_KINGSIDE | BLACK_QUEENSIDE));
    EXPECT_EQ(fenOf(position), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w Qkq - 0 1\n");
    // The white king on d1 instead of e1 drops both white rights.
    ASSERT_EQ(readFen("r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1"), "");
    EXPECT_EQ(position.castling, (uint32_t)(BLACK_KINGSIDE | BLACK_QUEENSIDE));
    // An upper-case R on h8 is a white rook, so Black's kingside right is dropped and its
    // queenside one kept.
    ASSERT_EQ(readFen("r3k2R/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), "");
    EXPECT_EQ(position.castling, (uint32_t)(WHITE_KINGSIDE | WHITE_QUEENSIDE | BLACK_QUEENSIDE));
}

TEST(FenReader, UciStartTextWithTwoBlanksIsTheInitialPosition) {
    // Two blanks before the counters still let both counters be read; board and key match the
    // initial position, with castling 15, the value the KQkq rights give.
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -  0 0"), "");
    static Position initial;
    setUpPosition(initial, true);
    EXPECT_EQ(memcmp(position.board, initial.board, 64), 0);
    EXPECT_EQ(position.hashKey, initial.hashKey);
    EXPECT_EQ(position.castling, 15u);
    EXPECT_EQ(position.sideToMove, WHITE);
    EXPECT_EQ(position.plyCount, 0);
    EXPECT_EQ(position.halfmoveClock, 0);
    // Move number 0, as puzzle files write it, is the first move.
    EXPECT_EQ(position.fullmoveNumber, 1);
}

TEST(FenReader, MissingFieldsKeepTheDefaults) {
    static Position earlier;
    // A position with an en-passant square and counters 7 and 30, copied over the shared one so
    // its stale values are in place before the reset.
    setUpTestPosition(earlier, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 7 30");
    position = earlier;  // stale en-passant square and counters must not survive
    // setUpPosition must clear everything the copy brought in before the bare board is read.
    setUpPosition(position, false);
    ASSERT_EQ(readFenBoard(position, "4k3/8/8/8/8/8/8/4K3"), std::string(""));
    // Empty fields leave white to move, no en-passant square, and counters 0 and 1.
    readFenFields(position, "", false);
    EXPECT_EQ(position.sideToMove, WHITE);
    EXPECT_EQ(position.epSquare, 0u);
    EXPECT_EQ(fenOf(position), "4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
    // Material is recomputed from the new board: the earlier position had a white e5 pawn and the
    // new one only the king, a difference of 100 in this count.
    EXPECT_EQ(position.material[WHITE], earlier.material[WHITE] - 100);

    // A side letter alone still reads, and the defaults fill the rest.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 b"), "");
    EXPECT_EQ(fenOf(position), "4k3/8/8/8/8/8/8/4K3 b - - 0 1\n");
    // A lone halfmove count is read and the move number defaults to 1.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 w - - 12"), "");
    EXPECT_EQ(fenOf(position), "4k3/8/8/8/8/8/8/4K3 w - - 12 1\n");
    // A non-numeric halfmove field reads as 0, and the move number after it is still read.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 w - - x 9"), "");
    EXPECT_EQ(fenOf(position), "4k3/8/8/8/8/8/8/4K3 w - - 0 9\n");
    // An overflowing halfmove count must come out below 10^9; no exact value is required.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 w - - 99999999999999 5"), "");
    EXPECT_LT(position.halfmoveClock, 1000000000);
}

// One en-passant case: the input FEN, the en-passant field expected in the written FEN, and the
// reporter output expected while reading.
struct EnPassantCase {
    const char* fen;
    const char* written;  // the en-passant field written back
    const char* output;   // what the reader prints
};

class FenEnPassant : public testing::TestWithParam<EnPassantCase> {};

TEST_P(FenEnPassant, KeepsOnlyASquareAPawnHasJustPassed) {
    const EnPassantCase& c = GetParam();
    // Collects what the reader reports while this object lives; the output is compared as one
    // string.
    RecordingReporter reported;
    ASSERT_EQ(readFen(c.fen), "");
    EXPECT_EQ(reported.messages, c.output);
    const std::string fen = fenOf(position);
    // Only the en-passant field and the counters after it are checked in the written text.
    EXPECT_NE(fen.find(std::string(" ") + c.written + " 0 1\n"), std::string::npos) << fen;
    // The key must match a fresh computation whether the square was kept or dropped.
    EXPECT_EQ(position.hashKey, computeHashKey(position));
}

// The message for an en-passant field naming an impossible square; it ends in a blank line.
const char* const EP_MESSAGE = "Problem with epTargetSquare in fen string\n\n";

// A square is kept when an enemy pawn stands beside the pawn that passed it (d4 or f4 for e3).
// Off-board squares (i3, e9), the wrong rank for the side to move (e4, or e3 with White to move),
// an occupied target or origin square, and a knight in place of the pawn are dropped with
// EP_MESSAGE; a lone file letter and a dash are dropped silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, FenEnPassant,
    testing::Values(EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "e3", ""},
                    EnPassantCase{"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", "e3", ""},
                    // A valid square that no pawn can take on is not kept.
                    EnPassantCase{"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", "-", ""},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - i3 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - e9 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - e4 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/4B3/8/4K3 b - e3 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/4N3/4K3 b - e3 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pN3/8/8/4K3 b - e3 0 1", "-", EP_MESSAGE},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - e 0 1", "-", ""},
                    EnPassantCase{"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "-", ""}));

TEST(FenWriter, NoCastlingWithAnEnPassantSquareWritesTheDashFirst) {
    // With no rights and a kept en-passant square, the writer puts the dash for castling before e3
    // and keeps move number 3.
    ASSERT_EQ(readFen("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b - e3 0 3"), "");
    EXPECT_EQ(fenOf(position), "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b - e3 0 3\n");
}

TEST(FenWriter, RightsWithoutKingOrRookAtHomeAreNotWritten) {
    setUpTestPosition(position, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // All four rights are forced on, then board[7] (the h1 rook) and board[60] (the e8 king) are
    // emptied, squares counting a1 = 0 to h8 = 63: only the a1 rook and e1 king stay home, so just
    // Q is written.
    position.castling = 15;
    position.board[7] = EMPTY;
    position.board[60] = EMPTY;
    EXPECT_EQ(fenOf(position), "r6r/8/8/8/8/8/8/R3K3 w Q - 0 1\n");
}

TEST(FenWriter, CutsToTheBufferGiven) {
    setUpPosition(position, true);
    char small[10];
    // writeFen stops at the buffer size: ten bytes hold nine characters and the terminator.
    writeFen(position, small, sizeof small);
    EXPECT_EQ(std::string(small), "rnbqkbnr/");
}

// One board case: the input, the reader's message, and for an accepted board the FEN it must read
// as, else nullptr.
struct BoardCase {
    const char* fen;
    const char* message;
    const char* same;  // the position it reads as, when it is read
};

class FenBoard : public testing::TestWithParam<BoardCase> {};

TEST_P(FenBoard, AcceptsOnlyWhatFitsTheSquareCounter) {
    const BoardCase& c = GetParam();
    EXPECT_EQ(readFen(c.fen), c.message);
    // Refused boards are not compared.
    if (c.same) expectSameAs(c.same);
}

// The board reader counts squares: a digit 8 fills a whole rank, so slashes are optional, and a
// leading slash is accepted. Anything once all 64 squares are filled ('6K8', '/ppp', a trailing
// '0') is ignored. Before that point a 0 or 9 digit, too few squares, a short or empty text, or an
// unknown letter gives FEN_FORMAT_ERROR.
INSTANTIATE_TEST_SUITE_P(
    Cases, FenBoard,
    testing::Values(
        BoardCase{"k78888887K w - - 0 1", "", "k7/8/8/8/8/8/8/7K w - - 0 1"},
        BoardCase{"/k7/8/8/8/8/8/8/7K w - - 0 1", "", "k7/8/8/8/8/8/8/7K w - - 0 1"},
        BoardCase{"k7/8/8/8/8/8/8/6K8 w - - 0 1", "", "k7/8/8/8/8/8/8/6K1 w - - 0 1"},
        BoardCase{"k7/8/8/8/8/8/8/7K/ppp w - - 0 1", "", "k7/8/8/8/8/8/8/7K w - - 0 1"},
        BoardCase{"k7/8/8/8/8/8/8/7K0 w - - 0 1", "", "k7/8/8/8/8/8/8/7K w - - 0 1"},
        BoardCase{"k06/8/8/8/8/8/8/7K w - - 0 1", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"k7/8/8/8/8/8/8/9 w - - 0 1", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"k6/8/8/8/8/8/8/7K w - - 0 1", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"k7/8/8/8 w - - 0 1", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"k7/8/8/8/8/8/8/7", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"", FEN_FORMAT_ERROR, nullptr},
        BoardCase{"k7/8/8/8/8/8/8/7X w - - 0 1", FEN_FORMAT_ERROR, nullptr}));

TEST(FenBoardChar, CountersPastTheBoardAcceptEverything) {
    setUpPosition(position, false);
    // At counter 64 any character, even an unknown letter, is accepted and the counter stays put.
    int k = 64;
    EXPECT_EQ(std::string(readFenBoardChar(position, 'X', k)), "");
    EXPECT_EQ(k, 64);
    // A digit still moves the counter past the end without error: 60 + 8 = 68.
    k = 60;
    EXPECT_EQ(std::string(readFenBoardChar(position, '8', k)), "");
    EXPECT_EQ(k, 68);
}

TEST(EpdBestMoves, ReadsTheBmListUpToTheSemicolon) {
    epdBestMoves.count = 0;
    // Each bm entry is read as SAN against the position and stored as a move word; reading stops
    // at the semicolon, so the id text is not taken as moves.
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf3 Nc3; id \"x\";", true), "");
    ASSERT_EQ(epdBestMoves.count, 2);
    EXPECT_EQ(epdBestMoves.moves[0], testMove(position, "g1f3"));
    EXPECT_EQ(epdBestMoves.moves[1], testMove(position, "b1c3"));

    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf3; id \"y\";", true), "");
    ASSERT_EQ(epdBestMoves.count, 1);
    // Reading the bm moves does not play them: the ply count stays 0.
    EXPECT_EQ(position.plyCount, 0);

    // The real list after the id, with castling and doubled blanks, is not read either, so the
    // list ends up empty.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K2R w K - id \"bm\"; bm  O-O  Kf1 ;", true), "");
    EXPECT_EQ(epdBestMoves.count, 0) << "the first bm is inside the id";
}

TEST(EpdBestMoves, ReadsForBlack) {
    ASSERT_EQ(readFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - bm Nf6 a6;", true), "");
    // After reading the fields a second time the list holds the two moves once each, not four:
    // g8f6 is square 62 to 45 and a7a6 is 48 to 40.
    readFenFields(position, "b KQkq - bm Nf6 a6;", true);
    ASSERT_EQ(epdBestMoves.count, 2);
    EXPECT_EQ(epdBestMoves.moves[0], makeMoveWord(62, 45, 0));
    EXPECT_EQ(epdBestMoves.moves[1], makeMoveWord(48, 40, 0));
}

TEST(EpdBestMoves, CountersAreNotReadFromEpdLines) {
    // With the EPD flag the counters 12 and 40 are not read, leaving 0 and 1.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 w - - 12 40", true), "");
    EXPECT_EQ(position.halfmoveClock, 0);
    EXPECT_EQ(position.fullmoveNumber, 1);
}

TEST(EpdBestMoves, UnreadableMovesAreLeftOutWithTheirReports) {
    ReportCollector collector;
    // No white knight can reach f4; e4, between the bad tokens, is still kept, and a single report
    // appears.
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf4 e4 --;", true), "");
    ASSERT_EQ(epdBestMoves.count, 1);
    EXPECT_EQ(epdBestMoves.moves[0], testMove(position, "e2e4"));
    EXPECT_EQ(collector.reports, (std::vector<std::string>{"Input: unknown move"}));
}

TEST(EpdBestMoves, KeepsAtMostTwentyAndRejectsOverlongTokens) {
    std::string line = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm";
    // 25 tokens alternating d4 and e4; only EPD_BEST_MOVES_MAX of them are kept.
    for (int i = 0; i < 25; ++i) line += i % 2 ? " e4" : " d4";
    line += ";";
    ASSERT_EQ(readFen(line.c_str(), true), "");
    EXPECT_EQ(epdBestMoves.count, EPD_BEST_MOVES_MAX);

    ReportCollector collector;
    // A 150-character token is too long to read; it is reported and ends the list, so the e4 after
    // it is lost.
    const std::string token(150, 'N');
    line = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm " + token + " e4;";
    ASSERT_EQ(readFen(line.c_str(), true), "");
    EXPECT_EQ(epdBestMoves.count, 0) << "the cut token ends the list";
    EXPECT_EQ(collector.reports, (std::vector<std::string>{"Input: move text too long"}));

    // A bm with nothing after it gives an empty list.
    ASSERT_EQ(readFen("4k3/8/8/8/8/8/8/4K3 w - - bm", true), "");
    EXPECT_EQ(epdBestMoves.count, 0);
}

TEST(EpdBestMoves, ALineWithoutBmClearsTheEarlierList) {
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;", true), "");
    ASSERT_EQ(epdBestMoves.count, 1);
    // A line without bm empties the list left by the previous read.
    ASSERT_EQ(readFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - id \"none\";", true), "");
    EXPECT_EQ(epdBestMoves.count, 0);
}

// The half-move counter is also the count the fifty-move rule reads, from
// every way a FEN comes in: the protocols' reader, a position file and a
// pasted text. EPD lines have no counters.
TEST(FenReader, HalfMoveCounterIsTheFiftyMoveCount) {
    // how names the route: the FEN reader's fields with or without the EPD flag, a position file,
    // or text pasted into a Game.
    struct Case {
        const char* how;
        const char* fen;
        int reversible;
    } cases[] = {
        {"fields", "7k/8/8/7q/8/8/8/K7 w - - 99 80", 99},
        {"fields", "7k/8/8/7q/8/8/8/K7 b - - 37 80", 37},
        {"fields", "7k/8/8/7q/8/8/8/K7 b - -", 0},
        {"epd", "7k/8/8/7q/8/8/8/K7 w - - bm Kb2;", 0},
        {"file", "7k/8/8/7q/8/8/8/K7 w - - 99 80", 99},
        {"pasted", "7k/8/8/7q/8/8/8/K7 w - - 99 80", 99},
    };
    auto game = std::make_unique<Game>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.fen);
        const std::string how = c.how;
        // Reader routes fill the shared position, the others the Game's position; read refers to
        // whichever one is checked.
        const bool reader = how == "fields" || how == "epd";
        Position& read = reader ? position : game->position;
        // Stale counts from an earlier game must not survive.
        read.reversiblePlies = 55;
        if (reader) {
            ASSERT_EQ(readFen(c.fen, how == "epd"), "");
        } else if (how == "file") {
            // The scratch directory holds fifty.fen for this case; loadPosition is given the name
            // without extension and finds the .fen file.
            ScratchDirectory scratch;
            writeTextFile("fifty.fen", std::string(c.fen) + "\n");
            ASSERT_EQ(std::string(loadPosition(*game, "fifty", false)), "");
        } else {
            ASSERT_EQ(std::string(loadFenText(*game, c.fen)), "");
        }
        // Both counts follow the halfmove field, replacing the stale 55: 99 or 37 when given, 0
        // when it is absent or the line is EPD.
        EXPECT_EQ(read.reversiblePlies, c.reversible);
        EXPECT_EQ(read.halfmoveClock, c.reversible);
    }
}

TEST(PositionFiles, LoadAndSaveWithFenCompletion) {
    ScratchDirectory scratch;
    static Position p;
    setUpTestPosition(p, "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 3 20");
    p.plyCount = 0;
    // savePosition adds .fen to a name without one and writes the FEN with a newline.
    EXPECT_EQ(std::string(savePosition(p, "saved")), "");
    EXPECT_EQ(readTextFile("saved.fen"), "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 3 20\n");

    auto game = std::make_unique<Game>();
    // With false the string is a file name; the loaded position writes back the same FEN,
    // en-passant square and counters included.
    EXPECT_EQ(std::string(loadPosition(*game, "saved", false)), "");
    EXPECT_EQ(fenOf(game->position), "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 3 20\n");
    ASSERT_NE(game->start.get(), nullptr);
    // Loading also stores the game start as a byte-for-byte copy of the loaded position.
    EXPECT_EQ(memcmp(game->start.get(), &game->position, sizeof(Position)), 0);

    // A name that already has an extension is kept as given.
    EXPECT_EQ(std::string(savePosition(p, "other.txt")), "");
    EXPECT_EQ(readTextFile("other.txt"), "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 3 20\n");
    // A folder that does not exist gives this message and no file.
    EXPECT_EQ(std::string(savePosition(p, "no/such/folder/x.fen")), "Cannot open output file");
}

TEST(PositionFiles, FirstLineOnlyWithLineEndsAndLongLinesCut) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    writeTextFile("crlf.fen", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\r\nsecond line\r\n");
    // Only the first line is read, and its CR LF is taken off.
    EXPECT_EQ(std::string(loadPosition(*game, "crlf.fen", false)), "");
    EXPECT_EQ(fenOf(game->position), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\n");

    // The 300 blanks push the trailing comment past where the line is cut, and the FEN before them
    // still loads.
    writeTextFile("long.fen", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9" + std::string(300, ' ') + "comment\n");
    EXPECT_EQ(std::string(loadPosition(*game, "long.fen", false)), "");
    EXPECT_EQ(fenOf(game->position), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\n");

    // Only line-end characters are taken off: a last line without one keeps its last digit.
    writeTextFile("unterminated.fen", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9");
    EXPECT_EQ(std::string(loadPosition(*game, "unterminated", false)), "");
    EXPECT_EQ(fenOf(game->position), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\n");

    writeTextFile("empty.fen", "");
    // An empty file gives the board reader's format error.
    EXPECT_EQ(std::string(loadPosition(*game, "empty.fen", false)), FEN_FORMAT_ERROR);
}

TEST(PositionFiles, FailuresLeaveTheInitialPosition) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    writeTextFile("good.fen", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\n");
    // A good load first, so there is a position and a stored start that a failure could lose.
    ASSERT_EQ(std::string(loadPosition(*game, "good", false)), "");
    ASSERT_NE(game->start.get(), nullptr);

    // A file that does not open changes nothing.
    EXPECT_EQ(std::string(loadPosition(*game, "missing", false)), "Cannot open input position file");
    EXPECT_EQ(fenOf(game->position), "4k3/8/8/8/8/8/8/R3K3 w Q - 0 9\n");
    EXPECT_NE(game->start.get(), nullptr);

    // A bad board starts the game afresh: no copy of the earlier position
    // may stay to replay the new game from.
    writeTextFile("bad.fen", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
    // A board text the reader refuses.
    EXPECT_EQ(std::string(loadPosition(*game, "bad.fen", false)), FEN_FORMAT_ERROR);
    static Position initial;
    setUpPosition(initial, true);
    // The game is reset to the initial position, and the stored start is dropped.
    EXPECT_EQ(memcmp(game->position.board, initial.board, 64), 0);
    EXPECT_EQ(game->position.hashKey, initial.hashKey);
    EXPECT_EQ(game->start.get(), nullptr);
}

TEST(PositionFiles, LoadingFromTextReadsTheEpdOperations) {
    auto game = std::make_unique<Game>();
    // With true the string itself is the text, so its EPD operations are read too: O-O becomes the
    // move from square 4 to 6, e1 to g1.
    EXPECT_EQ(std::string(loadPosition(*game, "4k3/8/8/8/8/8/8/4K2R w K - bm O-O; id \"castle\";", true)), "");
    ASSERT_EQ(epdBestMoves.count, 1);
    EXPECT_EQ(epdBestMoves.moves[0], makeMoveWord(4, 6, 0));
    EXPECT_NE(game->start.get(), nullptr);
}

}  // namespace
