/*
 * Checks the move texts. buildMoveLines writes one numbered line per move pair into the shared
 * moveLines buffer, working from the start position and the game. variationText writes moves from
 * a given position into the caller's buffer. gameResultText gives the result string. The positions
 * start and game are file-wide statics, and each test sets them up again before use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/game.h"
#include "support/test_position.h"
#include "ui/movelines.h"

static Position start, game;

static void playFromStart(const char* moves) {
    setUpTestPosition(start, startPositionText);
    game = start;
    playTestMoves(game, moves);
}

TEST(MoveLines, OneLinePerMovePairWithCheckAndMateMarks) {
    playFromStart("e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7");
    // Neither a reported mate nor a mate score is given, so the last check keeps "+". Each move
    // number is right-aligned in two places.
    buildMoveLines(start, game, false, 0);
    EXPECT_STREQ(moveLines[0], " 1. e4 e5");
    EXPECT_STREQ(moveLines[1], " 2. Qh5 Nc6");
    EXPECT_STREQ(moveLines[3], " 4. Qxf7+");
    // Seven plies make four lines, the last one holding White's move alone.
    EXPECT_EQ(moveLineCount(game.plyCount), 4);
    // A reported mate, or a mate score of the computer, turns the last check into "#".
    buildMoveLines(start, game, true, 0);
    EXPECT_STREQ(moveLines[3], " 4. Qxf7#");
    buildMoveLines(start, game, false, 32766);
    EXPECT_STREQ(moveLines[3], " 4. Qxf7#");
}

TEST(MoveLines, AGameThatBeginsWithBlackShowsDotsForWhite) {
    setUpTestPosition(start, startPositionText);
    // "0000" passes White's turn, so the game record starts with Black; White's missing move is
    // shown as "....".
    playTestMoves(start, "0000");
    game = start;
    playTestMoves(game, "e7e5 g1f3");
    buildMoveLines(start, game, false, 0);
    EXPECT_STREQ(moveLines[0], " 1. .... e5");
    EXPECT_STREQ(moveLines[1], " 2. Nf3");
}

TEST(MoveLines, OnlyTheLastTwentyPairsAreWrittenAgain) {
    // Knights out and back: 48 plies, 24 pairs.
    std::string moves;
    for (int i = 0; i < 12; i++) moves += "g1f3 g8f6 f3g1 f6g8 ";
    playFromStart(moves.c_str());
    strcpy(moveLines[0], "kept");
    strcpy(moveLines[3], "kept");
    strcpy(moveLines[4], "rewritten");
    buildMoveLines(start, game, false, 0);
    EXPECT_STREQ(moveLines[0], "kept");
    EXPECT_STREQ(moveLines[3], "kept");
    EXPECT_STREQ(moveLines[4], " 5. Nf3 Nf6");
    // Number 24 fills both places, so the line has no leading blank.
    EXPECT_STREQ(moveLines[23], "24. Ng1 Ng8");
}

TEST(MoveLines, VariationTextMarksChecksAndTakesParentheses) {
    playFromStart("e2e4 e7e5 f1c4 b8c6");
    // The second move is looked up in the position after the first, so it is filled in once d1h5
    // has been played.
    Move pv[2] = {testMove(game, "d1h5"), 0};
    Position after = game;
    playTestMoves(after, "d1h5");
    pv[1] = testMove(after, "g8f6");
    char text[100];
    // Every move is followed by a space; passing true wraps the whole text in parentheses.
    variationText(game, pv, 2, false, text, sizeof text);
    EXPECT_STREQ(text, "Qh5 Nf6 ");
    variationText(after, &pv[1], 1, true, text, sizeof text);
    EXPECT_STREQ(text, "(Nf6 )");
    Position beforeCheck = after;
    playTestMoves(beforeCheck, "g8f6");
    Move mateMove = testMove(beforeCheck, "h5f7");
    // Qxf7 mates in this position, yet the text marks it only as a check.
    variationText(beforeCheck, &mateMove, 1, false, text, sizeof text);
    EXPECT_STREQ(text, "Qxf7+ ");
    // A short buffer is cut, never overrun.
    char small[4];
    // A four-byte buffer takes three characters and the terminator.
    variationText(game, pv, 2, true, small, sizeof small);
    EXPECT_EQ(strlen(small), 3u);
}

TEST(GameResultText, AFallenFlagLosesElseTheGamesResultDecides) {
    struct Case {
        GameResult result;
        int flagged;
        const char* text;
    };
    // A flagged side (-1 for none) loses whatever the result is. Otherwise a mate names the
    // winner, every draw gives "1/2-1/2", and GAME_ON or an unflagged GAME_OVER gives empty text.
    const Case cases[] = {
        {GAME_ON, -1, ""},          {GAME_OVER, -1, ""},         {WHITE_MATED, -1, "0-1"},
        {BLACK_MATED, -1, "1-0"},   {STALEMATE, -1, "1/2-1/2"},  {REPETITION_DRAW, -1, "1/2-1/2"},
        {MATERIAL_DRAW, -1, "1/2-1/2"}, {FIFTY_MOVE_DRAW, -1, "1/2-1/2"},
        {GAME_OVER, WHITE, "0-1"},  {GAME_OVER, BLACK, "1-0"},
    };
    for (const Case& c : cases) EXPECT_STREQ(gameResultText(c.result, c.flagged), c.text) << c.result;
}
