#include <gtest/gtest.h>

#include "engine/game.h"
#include "engine/move.h"
#include "support/test_position.h"
#include "ui/boardmarks.h"

static uint64_t squares(std::initializer_list<const char*> names) {
    uint64_t set = 0;
    for (const char* n : names) set |= 1ULL << ((n[1] - '1') * 8 + (n[0] - 'a'));
    return set;
}

static int square(const char* n) { return (n[1] - '1') * 8 + (n[0] - 'a'); }

TEST(BoardMarks, TargetsAreTheLegalMovesOfThePieceOfTheSideToMove) {
    struct Case {
        const char* fen;
        const char* from;
        uint64_t targets;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", squares({"e3", "e4"})},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1", squares({"f3", "h3"})},
        // A piece of the side not to move, an empty square.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e7", 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", 0},
        // A pinned knight has none; the king castles and may not step into check.
        {"4r1k1/8/8/8/8/8/4N3/4K2R w K - 0 1", "e2", 0},
        {"4r1k1/8/8/8/8/8/4N3/4K2R w K - 0 1", "e1", squares({"d1", "d2", "f1", "f2", "g1"})},
        // En passant and captures.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5", squares({"d6", "e6"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        static Position p;
        setUpTestPosition(p, c.fen);
        EXPECT_EQ(targetSquares(p, square(c.from)), c.targets) << c.from;
    }
}

TEST(BoardMarks, LastMoveFollowsTheRecordThroughTakeBacks) {
    static Position p;
    setUpTestPosition(p, startPositionText);
    EXPECT_EQ(lastMoveOf(p), NULL_MOVE);
    playTestMoves(p, "e2e4 e7e5 g1f3");
    EXPECT_EQ(moveFrom(lastMoveOf(p)), square("g1"));
    EXPECT_EQ(moveTo(lastMoveOf(p)), square("f3"));
    // A take-back shortens the record: the move before is the last one.
    p.plyCount--;
    EXPECT_EQ(moveFrom(lastMoveOf(p)), square("e7"));
    EXPECT_EQ(moveTo(lastMoveOf(p)), square("e5"));
    // A record that starts with Black holds the no-move first.
    static Position black;
    setUpTestPosition(black, "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    black.moveHistory[0] = NULL_MOVE;
    black.plyCount = 1;
    EXPECT_EQ(lastMoveOf(black), NULL_MOVE);
}

TEST(BoardMarks, HintIsShownOnlyInThePositionItWasSearchedIn) {
    static Position p;
    setUpTestPosition(p, startPositionText);
    Move e4 = testMove(p, "e2e4");
    Hint h = hintFor(p, e4);
    EXPECT_EQ(hintShownIn(h, p), e4);
    playTestMoves(p, "e2e4");
    EXPECT_EQ(hintShownIn(h, p), NULL_MOVE);
    EXPECT_EQ(hintShownIn(Hint{}, p), NULL_MOVE);
}
