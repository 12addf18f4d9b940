/*
 * Checks the game writer and reader: saveGame writes tag prompts, an optional SetUp and FEN pair
 * and numbered, padded SAN move pairs into a .pgn file, and loadGame reads such files or ordinary
 * PGN back by replaying each move into a Game. Helpers play coordinate moves from the standard
 * start, save or load through files in a scratch directory, and collect the reader's reports. Most
 * checks compare the loaded position by samePosition with one built independently. Seeded random
 * games, biased towards promotions, castling and en-passant, check that saving then loading
 * reproduces the game, also from set-up starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "notation/pgn.h"
#include "support/notation_support.h"
#include "support/report_support.h"
#include "support/test_position.h"

namespace {

// The eight prompt lines the writer puts before the moves of every saved game; a result replaces
// the Result prompt with a filled tag.
const std::string PROMPTS =
    "[Event ...]:\n[Site ...]:\n[Date ...]:\n[Round ...]:\n[White ...]:\n[Black ...]:\n[Result ...]:\n"
    "[TimeControl ...]:\n";
// The message loadGame returns when it stops before the end of the text, keeping the moves
// replayed so far.
const char* const NOT_READ = "Input file not read until the end";

void newGame(Game& g) {
    // Clears the stored start, so a save writes no FEN tag, and resets the board to the standard
    // start.
    clearGameStartPosition(g);
    resetToStartPosition(g.position);
}

// The game of the coordinate moves, played from the standard start.
void playGame(Game& g, const char* moves) {
    newGame(g);
    playTestMoves(g.position, moves);
}

std::string savedText(Game& game, const char* moves) {
    playGame(game, moves);
    // saveGame adds .pgn to the name.
    EXPECT_STREQ(saveGame(game, "game"), "");
    return readTextFile("game.pgn");
}

struct LoadResult {
    std::string message;
    std::vector<std::string> reports;
};

LoadResult loadText(Game& loaded, const std::string& text) {
    // Written as in.pgn in the current scratch directory; the collector only sees reports made
    // during the load.
    writeTextFile("in.pgn", text);
    newGame(loaded);
    ReportCollector collector;
    const std::string message = loadGame(loaded, "in.pgn");
    return {message, collector.reports};
}

struct WriteCase {
    const char* name;
    const char* moves;
    std::string text;  // after the prompt lines
};

class PgnWriter : public testing::TestWithParam<WriteCase> {};

TEST_P(PgnWriter, WritesPromptsThenNumberedPairs) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    // Each full move is a number right-aligned in three characters, a dot and two SAN texts, each
    // led by a blank and padded to five, with six moves to a line.
    EXPECT_EQ(savedText(*game, GetParam().moves), PROMPTS + GetParam().text);
}

const char* const KNIGHTS_11 =
    "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6";

// In these cases a game ending on Black's move finishes with an extra empty line and one ending on
// White's move with a single newline; six-character texts such as fxg8=Q are not padded.
INSTANTIATE_TEST_SUITE_P(
    Games, PgnWriter,
    testing::Values(
        WriteCase{"Empty", "", "\n"},
        WriteCase{"OneWhiteMove", "e2e4", "  1. e4   \n"},
        WriteCase{"TwelvePlies", "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5",
                  "  1. e4    e5     2. Nf3   Nc6    3. Bb5   a6     4. Ba4   Nf6    5. O-O   Be7  "
                  "  6. Re1   b5   \n\n"},
        WriteCase{"ThirteenPlies", "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3",
                  "  1. e4    e5     2. Nf3   Nc6    3. Bb5   a6     4. Ba4   Nf6    5. O-O   Be7  "
                  "  6. Re1   b5   \n  7. Bb3  \n"},
        WriteCase{"ElevenMovesMakeTwoLines", KNIGHTS_11,
                  "  1. Nf3   Nf6    2. Ng1   Ng8    3. Nf3   Nf6    4. Ng1   Ng8    5. Nf3   Nf6  "
                  "  6. Ng1   Ng8  \n  7. Nf3   Nf6    8. Ng1   Ng8    9. Nf3   Nf6   10. Ng1   Ng8  "
                  " 11. Nf3   Nf6  \n\n"},
        WriteCase{"LongTextsAndBlackCastlesLong",
                  "d2d4 d7d5 c1f4 b8c6 b1c3 c8f5 d1d2 d8d7 e2e4 e8c8 e4d5 e7e5 d5e6 c6d4 e6f7 a7a6 f7g8q",
                  "  1. d4    d5     2. Bf4   Nc6    3. Nc3   Bf5    4. Qd2   Qd7    5. e4    O-O-O"
                  "  6. exd5  e5   \n  7. dxe6  Nxd4   8. exf7  a6     9. fxg8=Q\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(PgnWriter, TellsTwoQueensApartByTheFileAndReadsItBack) {
    ScratchDirectory scratch;
    // Two white queens reach a4: the file tells them apart.
    const char* moves = "a2a4 b7b5 a4b5 a7a6 b5a6 c8b7 a6b7 b8c6 b7a8q g8f6 c2c3 e7e6 a8a4";
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    const std::string text = savedText(*game, moves);
    // The queen promoted on a8 reaches a4 down the a-file and the d1 queen along the diagonal once
    // c2 has moved, so the file letter a is added.
    EXPECT_NE(text.find("  7. Qaa4 \n"), std::string::npos) << text;
    EXPECT_EQ(loadText(*loaded, text).message, "");
    // Reading the text back must reach the same position.
    EXPECT_TRUE(samePosition(loaded->position, game->position));
}

// A finished game (the window's, ended by a mate, a draw or a flag) carries
// its result in the tag and after the moves, and reads back.
TEST(PgnWriter, WritesAFinishedGamesResultInTheTagAndAfterTheMoves) {
    ScratchDirectory scratch;
    struct Case {
        const char* moves;
        const char* result;
        const char* text;
    };
    const Case cases[] = {
        {"f2f3 e7e5 g2g4 d8h4", "0-1", "  1. f3    e5     2. g4    Qh4   0-1\n"},
        {"e2e4", "1-0", "  1. e4    1-0\n"},
        {"", "1/2-1/2", "1/2-1/2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        auto game = std::make_unique<Game>();
        playGame(*game, c.moves);
        // A result passed to saveGame fills the Result tag and follows the last move; with no
        // moves it stands alone on the moves line.
        ASSERT_STREQ(saveGame(*game, "game", c.result), "");
        std::string prompts = PROMPTS;
        // 13 is the length of the prompt being replaced.
        prompts.replace(prompts.find("[Result ...]:"), 13, std::string("[Result \"") + c.result + "\"]");
        const std::string text = readTextFile("game.pgn");
        EXPECT_EQ(text, prompts + c.text);
        auto loaded = std::make_unique<Game>();
        EXPECT_EQ(loadText(*loaded, text).message, "");
        EXPECT_TRUE(samePosition(loaded->position, game->position));
    }
}

TEST(PgnWriter, AppendsTheExtensionToANameWithoutADot) {
    // The extension is added only when the name has no dot anywhere: a.b/game keeps its name
    // because the folder holds one.
    EXPECT_EQ(completeGameFileName("game"), "game.pgn");
    EXPECT_EQ(completeGameFileName("game.txt"), "game.txt");
    EXPECT_EQ(completeGameFileName("a.b/game"), "a.b/game");
}

// Sets up g from a FEN as the start of a game, as a loaded position is.
void startFromFen(Game& g, const char* fen) {
    setUpPosition(g.position, false);
    ASSERT_STREQ(readFenBoard(g.position, fen), "");
    readFenFields(g.position, strchr(fen, ' ') + 1, false);
    setGameStartPosition(g, g.position);
}

TEST(PgnWriter, GivesASetUpStartAsAFenTagAndNumbersOnFromIt) {
    ScratchDirectory scratch;
    const char* fen = "4k3/8/8/8/8/8/8/4K2R b K - 3 40";
    auto game = std::make_unique<Game>();
    startFromFen(*game, fen);
    playTestMoves(game->position, "e8d7 e1g1 d7e6");
    ASSERT_STREQ(saveGame(*game, "game"), "");
    // A set-up start adds SetUp and FEN tags after the prompts; with Black to move at move 40,
    // White's slot holds '...' and the numbering goes on to 41.
    EXPECT_EQ(readTextFile("game.pgn"), PROMPTS + "[SetUp \"1\"]\n[FEN \"" + fen + "\"]\n" +
                                            " 40. ...   Kd7   41. O-O   Ke6  \n");
}

TEST(PgnWriter, ReportsAFileItCannotCreate) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    playGame(*game, "e2e4");
    // A folder that does not exist gives the message and no file.
    EXPECT_STREQ(saveGame(*game, "missing/game.pgn"), "Cannot open output file");
}

TEST(PgnWriter, LeavesTheGameAndItsResultAsTheyWere) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    playGame(*game, "f2f3 e7e5 g2g4 d8h4");
    // gameOverTest records the mate after these moves; saving must leave that result and the
    // position in place.
    gameOverTest(*game);
    ASSERT_EQ(game->result, WHITE_MATED);
    static Position before;
    before = game->position;
    EXPECT_STREQ(saveGame(*game, "game"), "");
    EXPECT_TRUE(samePosition(game->position, before));
    EXPECT_TRUE(gameOver(*game));
    EXPECT_EQ(game->result, WHITE_MATED);
}

// Random games from the standard start, with a strong liking for the moves
// that need care: promotions, castling and en-passant captures.
struct SpecialMoves {
    int promotions = 0, castlings = 0, enPassants = 0;
};

// Plays up to plies random legal moves from the standard start, stopping early when the side to
// move has none. When special moves exist they are chosen three times in four; castling is
// recognised as a king moving two files, the board byte masked with 63 being compared with KING. A
// failed ASSERT here ends only this helper.
void playRandomGame(Game& g, std::mt19937& random, int plies, SpecialMoves& seen) {
    newGame(g);
    Position& p = g.position;
    for (int ply = 0; ply < plies; ++ply) {
        MoveList legal;
        generateMoves(p, legal, false);
        std::vector<Move> moves, special;
        for (int k = 0; k < legal.count; ++k) {
            const Move m = legal.entries[k].move;
            moves.push_back(m);
            const int from = moveFrom(m), to = moveTo(m);
            const bool castling = (p.board[from] & 63) == KING && (to - from == 2 || from - to == 2);
            if (movePromotion(m) || moveIsEnPassant(m) || castling) special.push_back(m);
        }
        if (moves.empty()) return;
        const std::vector<Move>& from = !special.empty() && random() % 4 != 0 ? special : moves;
        const Move m = from[random() % from.size()];
        const int mover = p.board[moveFrom(m)] & 63;
        if (movePromotion(m)) seen.promotions++;
        if (moveIsEnPassant(m)) seen.enPassants++;
        if (mover == KING && (moveTo(m) - moveFrom(m) == 2 || moveFrom(m) - moveTo(m) == 2)) seen.castlings++;
        ASSERT_TRUE(playGameMove(p, m, 8));
    }
}

TEST(PgnRoundTrip, RandomGamesLoadBackIntoTheSameRecord) {
    ScratchDirectory scratch;
    // A fixed seed makes the games the same on every run.
    std::mt19937 random(20261212);
    SpecialMoves seen;
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    for (int g = 0; g < 40; ++g) {
        // Lengths cycle through 60, 70 and up to 200 plies, fifteen values over forty games.
        playRandomGame(*game, random, 60 + 10 * (g % 15), seen);
        ASSERT_STREQ(saveGame(*game, "game"), "");
        newGame(*loaded);
        // The loader starts from a fresh game; on failure the saved text is printed.
        ASSERT_STREQ(loadGame(*loaded, "game"), "") << readTextFile("game.pgn");
        ASSERT_TRUE(samePosition(loaded->position, game->position)) << readTextFile("game.pgn");
    }
    // More than ten of each kind must have been played, so every special move was exercised.
    EXPECT_GT(seen.promotions, 10);
    EXPECT_GT(seen.castlings, 10);
    EXPECT_GT(seen.enPassants, 10);
}

TEST(PgnRoundTrip, RandomGamesFromSetUpPositionsKeepTheirStart) {
    ScratchDirectory scratch;
    std::mt19937 random(4711);
    // The five starts are used in turn, game g taking starts[g % 5].
    const std::vector<const char*> starts = {
        testPositionTexts[1], testPositionTexts[2], "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 30",
        "8/P6k/8/8/8/8/6Kp/8 b - - 0 70", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"};
    static Position start;
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    for (int g = 0; g < 20; ++g) {
        const char* fen = starts[g % starts.size()];
        startFromFen(*game, fen);
        // A copy of the start, to compare with the start the loader records.
        start = game->position;
        for (int ply = 0; ply < 30 + g; ++ply) {
            MoveList legal;
            generateMoves(game->position, legal, false);
            const int count = legal.count;
            // Moves are chosen uniformly; with none left the game ends early.
            const Move m = count > 0 ? legal.entries[(int)(random() % count)].move : NULL_MOVE;
            if (m == NULL_MOVE) break;
            ASSERT_TRUE(playGameMove(game->position, m, 8));
        }
        ASSERT_STREQ(saveGame(*game, "game"), "");
        newGame(*loaded);
        ASSERT_STREQ(loadGame(*loaded, "game"), "") << readTextFile("game.pgn");
        ASSERT_TRUE(samePosition(loaded->position, game->position)) << readTextFile("game.pgn");
        ASSERT_NE(loaded->start.get(), nullptr);
        // The loaded game's start must equal the set-up start, so the FEN tag's round trip is
        // checked too.
        EXPECT_TRUE(samePosition(*loaded->start, start)) << fen;
    }
}

struct ReadCase {
    const char* name;
    std::string text;
    const char* moves;  // the game the text stands for, as coordinates
    std::string message;
};

class PgnReader : public testing::TestWithParam<ReadCase> {};

TEST_P(PgnReader, ReplaysTheMovesIntoTheGameRecord) {
    ScratchDirectory scratch;
    const ReadCase& c = GetParam();
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    // The loader's printed output is captured and discarded.
    testing::internal::CaptureStdout();
    const LoadResult r = loadText(*loaded, c.text);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.message, c.message);
    playGame(*game, c.moves);
    // The expected game is built by playing the coordinates from the standard start.
    EXPECT_TRUE(samePosition(loaded->position, game->position));
}

// A full seven-tag header followed by the blank line that ends it.
const std::string ROSTER =
    "[Event \"Club match\"]\n[Site \"Lyon\"]\n[Date \"2024.03.01\"]\n[Round \"2\"]\n[White \"Ames\"]\n"
    "[Black \"Berg\"]\n[Result \"1-0\"]\n\n";
const char* const RUY = "e2e4 e7e5 g1f3 b8c6 f1b5";

// The reader skips any tags and accepts move numbers with or without blanks or with three dots,
// comments across lines, CR LF line ends, check and mate marks, variations in parentheses, $ and
// ?! annotations, and over-specified SAN. A result or * ends the game, even with the next game's
// tag glued on, and an unclosed comment ends the text. An illegal, unreadable, binary or
// 5000-character token stops the replay with NOT_READ, keeping the moves before it, while a
// 100000-character tag line is read past.
INSTANTIATE_TEST_SUITE_P(
    Files, PgnReader,
    testing::Values(
        ReadCase{"SevenTagRoster", ROSTER + "1. e4 e5 2. Nf3 Nc6 3. Bb5 1-0\n", RUY, ""},
        ReadCase{"ExtraTagsAreSkippedToo",
                 ROSTER.substr(0, ROSTER.size() - 1) + "[ECO \"C60\"]\n[PlyCount \"5\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 1-0\n",
                 RUY, ""},
        ReadCase{"NoBlankLineAfterTheTags", "[Event \"x\"]\n1. e4 e5 2. Nf3 Nc6 3. Bb5\n", RUY, ""},
        ReadCase{"OwnPromptsFilledIn", PROMPTS.substr(0, 12) + " Club match" + PROMPTS.substr(12) +
                                            "  1. e4    e5     2. Nf3   Nc6    3. Bb5  \n\n",
                 RUY, ""},
        ReadCase{"NumbersWithoutBlanks", ROSTER + "1.e4 e5 2.Nf3 Nc6 3.Bb5 *\n", RUY, ""},
        ReadCase{"BlackNumbersWithThreeDots", ROSTER + "1. e4 1... e5 2. Nf3 2...Nc6 3. Bb5\n", RUY, ""},
        ReadCase{"CommentsAcrossLines",
                 ROSTER + "{Opening} 1. e4 {best by test} e5 2. Nf3 {a comment\nover two lines}Nc6 3. Bb5{pin}\n",
                 RUY, ""},
        ReadCase{"CarriageReturns",
                 "[Event \"x\"]\r\n[Site \"y\"]\r\n\r\n1. e4 e5 2. Nf3\r\nNc6 3. Bb5 1-0\r\n", RUY, ""},
        ReadCase{"MovesAfterADrawAreNotRead", ROSTER + "1. e4 e5 1/2-1/2 2. Nf3 Nc6\n", "e2e4 e7e5", ""},
        ReadCase{"MovesAfterALossAreNotRead", ROSTER + "1. e4 e5 2. Nf3 0-1 Nc6\n", "e2e4 e7e5 g1f3", ""},
        ReadCase{"AnAsteriskEndsTheGame", ROSTER + "1. e4 e5 * 2. Nf3\n", "e2e4 e7e5", ""},
        ReadCase{"TheNextGamesTagGluedToTheResult", ROSTER + "1. e4 e5 2. Nf3 1-0[Event \"B\"]\n\n1. d4 *\n",
                 "e2e4 e7e5 g1f3", ""},
        ReadCase{"TheNextGamesTagGluedToAMove", ROSTER + "1. e4 e5 2. Nf3[Event \"B\"]\n\n1. d4 *\n",
                 "e2e4 e7e5 g1f3", ""},
        ReadCase{"APinnedKnightNeedsNoHint", ROSTER + "1. e4 e6 2. d4 d5 3. Nc3 Bb4 4. Ne2 *\n",
                 "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4 g1e2", ""},
        ReadCase{"AnOverSpecifiedMoveIsRead", ROSTER + "1. e4 e6 2. d4 d5 3. Nc3 Bb4 4. Nge2 *\n",
                 "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4 g1e2", ""},
        ReadCase{"CheckAndMateMarks", ROSTER + "1. f3 e5 2. g4 Qh4# 0-1\n", "f2f3 e7e5 g2g4 d8h4", ""},
        ReadCase{"CastlingAndEnPassant",
                 ROSTER + "1. e4 Nf6 2. e5 d5 3. exd6 exd6 4. Nf3 Be7 5. Be2 O-O 6. O-O\n",
                 "e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1e2 e8g8 e1g1", ""},
        ReadCase{"ACommentThatNeverCloses", ROSTER + "1. e4 e5 {to be continued 2. Nf3", "e2e4 e7e5", ""},
        ReadCase{"NoMoves", ROSTER, "", ""},
        ReadCase{"AnIllegalMoveStopsTheReplay", ROSTER + "1. e4 e5 2. f4 Qh4+ 3. a3 Nc6 4. Nf3\n",
                 "e2e4 e7e5 f2f4 d8h4", NOT_READ},
        ReadCase{"AnUnreadableMoveStopsTheReplay", ROSTER + "1. e4 e5 2. Zz9 Nc6\n", "e2e4 e7e5", NOT_READ},
        ReadCase{"AVariationIsPassedOver", ROSTER + "1. e4 e5 (1... c5 2. Nf3) 2. Nf3 $1 Nc6?! {a note}\n",
                 "e2e4 e7e5 g1f3 b8c6", ""},
        ReadCase{"BinaryJunk", ROSTER + "1. e4 " + std::string("e5\x01\xff\0\x80 2. Nf3", 12) + "\n", "e2e4",
                 NOT_READ},
        ReadCase{"AnOverLongToken", ROSTER + "1. e4 " + std::string(5000, 'e') + "5 2. Nf3\n", "e2e4", NOT_READ},
        ReadCase{"AnOverLongTagLine", "[Event \"" + std::string(100000, 'x') + "\"]\n\n1. e4 e5\n", "e2e4 e7e5",
                 ""}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(PgnReader, AnIllegalMoveIsShownWithItsCoordinatesAndWord) {
    ScratchDirectory scratch;
    RecordingReporter reported;
    auto loaded = std::make_unique<Game>();
    const LoadResult r = loadText(*loaded, ROSTER + "1. e4 e5 2. f4 Qh4+ 3. a3\n");
    // The refused move is shown in coordinates with a number after it, and the four moves before
    // it stay in the game.
    EXPECT_EQ(reported.messages, "Invalid move: a2a3  (528).");
    EXPECT_EQ(r.message, NOT_READ);
    EXPECT_EQ(loaded->position.plyCount, 4);
}

TEST(PgnReader, TheSanReadersReportsGoOut) {
    ScratchDirectory scratch;
    auto loaded = std::make_unique<Game>();
    const LoadResult r = loadText(*loaded, ROSTER + "1. e4 e5 2. Xd5\n");
    // The SAN reader's own reports reach the collector: first for the letter X, then for the move.
    EXPECT_EQ(r.reports, std::vector<std::string>({"Input: first character", "Input: unknown move"}));
}

TEST(PgnReader, CastlingRightsFollowTheMovesNotTheFinalBoard) {
    ScratchDirectory scratch;
    // The rook went to g1 and came back: the king may no longer castle there.
    auto loaded = std::make_unique<Game>();
    // The rook leaves h1 and comes back on moves 2 and 3, while Black only moves a knight.
    EXPECT_EQ(loadText(*loaded, ROSTER + "1. Nf3 Nf6 2. Rg1 Ng8 3. Rh1 Nf6\n").message, "");
    // The kingside right is lost with the rook move; the queenside right and both of Black's stay.
    EXPECT_EQ(loaded->position.castling & (WHITE_KINGSIDE | WHITE_QUEENSIDE), (uint32_t)WHITE_QUEENSIDE);
    EXPECT_EQ(loaded->position.castling & (BLACK_KINGSIDE | BLACK_QUEENSIDE),
              (uint32_t)(BLACK_KINGSIDE | BLACK_QUEENSIDE));
}

TEST(PgnReader, AGameLongerThanTheRecordStopsWhenItIsFull) {
    ScratchDirectory scratch;
    std::string text = ROSTER;
    // Each line adds four plies, so the MAX_GAME_PLIES / 4 + 10 lines hold at least 37 plies more
    // than the record can take.
    for (int n = 1; n <= MAX_GAME_PLIES / 4 + 10; ++n)
        text += std::to_string(2 * n - 1) + ". Nf3 Nf6 " + std::to_string(2 * n) + ". Ng1 Ng8\n";
    auto loaded = std::make_unique<Game>();
    EXPECT_EQ(loadText(*loaded, text).message, NOT_READ);
    // The record is filled to exactly MAX_GAME_PLIES before the reader gives up.
    EXPECT_EQ(loaded->position.plyCount, MAX_GAME_PLIES);
}

TEST(PgnReader, AFenTagSetsUpTheStart) {
    ScratchDirectory scratch;
    const char* fen = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    EXPECT_EQ(loadText(*loaded, "[Event \"x\"]\n[SetUp \"1\"]\n[FEN \"" + std::string(fen) + "\"]\n\n1. O-O Kd7 *\n")
                  .message,
              "");
    // A SetUp and FEN pair stores a start and the moves are replayed from it; castling on the
    // first move needs the FEN's K right.
    ASSERT_NE(loaded->start.get(), nullptr);
    startFromFen(*game, fen);
    playTestMoves(game->position, "e1g1 e8d7");
    EXPECT_TRUE(samePosition(loaded->position, game->position));
}

TEST(PgnReader, AnUnusableFenTagLeavesTheStandardStart) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    // Unusable tags: an unknown piece letter, a missing closing quote and bracket, a 500-character
    // board text, and an unquoted value.
    for (const std::string& tag : {std::string("[FEN \"4k3/8/8/8/8/8/8/4K2X w - - 0 1\"]"),
                                   std::string("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
                                   "[FEN \"" + std::string(500, '8') + "\"]", std::string("[FEN 4k3/8/8/8/8/8/8/4K3 w")}) {
        EXPECT_EQ(loadText(*loaded, "[Event \"x\"]\n" + tag + "\n\n1. e4 *\n").message, "Invalid format in fen string")
            << tag;
        // No start is stored and the game stays at the standard start: the e4 after the tag is not
        // played either.
        EXPECT_EQ(loaded->start.get(), nullptr);
        newGame(*game);
        EXPECT_TRUE(samePosition(loaded->position, game->position));
    }
}

struct BadFileCase {
    const char* name;
    std::string text;
    std::string message;
};

class PgnBadFile : public testing::TestWithParam<BadFileCase> {};

// A refused file leaves the game untouched and makes no reports.
TEST_P(PgnBadFile, IsRefusedAndNothingChanges) {
    ScratchDirectory scratch;
    auto game = std::make_unique<Game>();
    auto loaded = std::make_unique<Game>();
    const LoadResult r = loadText(*loaded, GetParam().text);
    EXPECT_EQ(r.message, GetParam().message);
    EXPECT_TRUE(r.reports.empty());
    newGame(*game);
    EXPECT_TRUE(samePosition(loaded->position, game->position));
}

// Text that does not start with a bracket is taken as the wrong type; a first tag other than
// exactly Event, such as Site or Events, is refused as invalid.
INSTANTIATE_TEST_SUITE_P(
    Files, PgnBadFile,
    testing::Values(BadFileCase{"Empty", "", "Wrong file type?"},
                    BadFileCase{"NoBracket", "1. e4 e5\n", "Wrong file type?"},
                    BadFileCase{"Binary", std::string("\0\x89PNG\r\n", 7), "Wrong file type?"},
                    BadFileCase{"OtherFirstTag", "[Site \"Lyon\"]\n\n1. e4\n",
                                "Invalid input file (not starting with [Event...])"},
                    BadFileCase{"LongerFirstWord", "[Events \"x\"]\n\n1. e4\n",
                                "Invalid input file (not starting with [Event...])"}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(PgnBadFile, AMissingFileIsReported) {
    ScratchDirectory scratch;
    auto loaded = std::make_unique<Game>();
    newGame(*loaded);
    EXPECT_STREQ(loadGame(*loaded, "missing"), "Cannot open input game file");
    // A missing file leaves the fresh game with no moves.
    EXPECT_EQ(loaded->position.plyCount, 0);
}

TEST(PgnBadFile, TheExtensionIsAddedBeforeOpening) {
    ScratchDirectory scratch;
    writeTextFile("match.pgn", ROSTER + "1. e4\n");
    auto loaded = std::make_unique<Game>();
    newGame(*loaded);
    // A name without a dot opens match.pgn.
    EXPECT_STREQ(loadGame(*loaded, "match"), "");
    EXPECT_EQ(loaded->position.plyCount, 1);
}

}  // namespace
