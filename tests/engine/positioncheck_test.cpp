// The position check: consistent positions pass, and each kind of
// disagreement that a faulty make or unmake could leave behind is named.
#include <gtest/gtest.h>

#include "engine/makemove.h"
#include "engine/positioncheck.h"
#include "support/test_position.h"

namespace {

// positionFault returns nullptr for a consistent position. It is checked at the start, after a
// game that castles on both sides and captures, after a promotion is made and after it is unmade.
TEST(PositionCheck, ConsistentPositionsPass) {
    static Position p;
    setUpPosition(p, true);
    EXPECT_EQ(positionFault(p), nullptr);
    // Castling, en passant, a capture and a promotion on the way.
    playTestMoves(p, "e2e4 g8f6 e4e5 d7d5 e5d6 e7d6 g1f3 f8e7 f1c4 e8g8 e1g1 b7b5 c4b5 c8a6 b5a6 b8a6");
    EXPECT_EQ(positionFault(p), nullptr);
    setUpTestPosition(p, "8/1P4k1/8/8/8/8/6K1/8 w - - 0 1");
    EXPECT_EQ(positionFault(p), nullptr);
    Move promotion = testMove(p, "b7b8q");
    uint32_t undo = makeMove(p, promotion);
    EXPECT_EQ(positionFault(p), nullptr);
    unmakeMove(p, promotion, undo);
    EXPECT_EQ(positionFault(p), nullptr);
    // A hand-made board without kings has no king square to agree with.
    setUpTestPosition(p, "8/8/8/3N4/8/8/8/8 w - - 0 1");
    EXPECT_EQ(positionFault(p), nullptr);
}

// One way to break a position: what labels the case in failure output, apply changes one field of
// a copy of the start position, and fault is the exact text positionFault must return for it.
struct Corruption {
    const char* what;
    void (*apply)(Position&);
    const char* fault;
};

// Each entry breaks one piece of state that duplicates another, and the expected text names the
// pair that now disagree. For example, emptying b1 only in the board array leaves the knight
// bitboard still holding it. The rotated boards are toggled at e4 through their own masks, which
// puts a bit on a square that is empty at the start.
const Corruption corruptions[] = {
    {"a piece lifted off the board array only", [](Position& p) { p.board[Sq::b1] = EMPTY; },
     "board array and piece bitboards"},
    {"a piece bitboard bit gone", [](Position& p) { p.knights[WHITE] ^= squareBit(Sq::g1); },
     "board array and piece bitboards"},
    {"a piece code that is no piece", [](Position& p) { p.board[Sq::e4] = 3; }, "board byte that is no piece code"},
    {"White's set", [](Position& p) { p.whitePieces ^= squareBit(Sq::e4); }, "colour sets"},
    {"the occupied set", [](Position& p) { p.occupied ^= squareBit(Sq::e4); }, "occupied set"},
    {"the file-major board", [](Position& p) { p.occupiedFiles ^= fileOrderMask[Sq::e4]; },
     "file-major rotated board"},
    {"the a1-h8 board", [](Position& p) { p.occupiedDiagA1H8 ^= diagA1H8Mask[Sq::e4]; }, "a1-h8 rotated board"},
    {"the a8-h1 board", [](Position& p) { p.occupiedDiagA8H1 ^= diagA8H1Mask[Sq::e4]; }, "a8-h1 rotated board"},
    {"a piece count", [](Position& p) { p.pieceCount[BLACK]++; }, "piece count"},
    {"a king square", [](Position& p) { p.kingSquare[WHITE] = Sq::d1; }, "king square"},
    {"a material sum", [](Position& p) { p.material[WHITE] -= 100; }, "material sums"},
    {"the key", [](Position& p) { p.hashKey ^= 1; }, "hash key"},
    {"the side to move", [](Position& p) { p.sideToMove = 2; }, "side to move"},
    {"an en-passant square off ranks 3 and 6", [](Position& p) { p.epSquare = Sq::e4; }, "en-passant square"},
    {"castling bits", [](Position& p) { p.castling = 64; }, "castling bits"},
    {"a ply count beyond the histories", [](Position& p) { p.plyCount = HISTORY_SIZE + 1; },
     "ply count outside the histories"},
};

// p is copied afresh from the start position for each case, so each corruption is tested alone.
// Because ASSERT_NE sits inside the loop, the first corruption that positionFault misses ends the
// whole test.
TEST(PositionCheck, NamesEachDisagreement) {
    static Position start, p;
    setUpPosition(start, true);
    for (const Corruption& c : corruptions) {
        p = start;
        c.apply(p);
        const char* fault = positionFault(p);
        ASSERT_NE(fault, nullptr) << c.what;
        EXPECT_STREQ(fault, c.fault) << c.what;
    }
}

// assertConsistent only stops the program when positionChecks is on, so the test is skipped
// otherwise. The death message must carry positionFault's text for the broken key.
TEST(PositionCheckDeathTest, CheckingBuildsStopAtAnInconsistentPosition) {
    if (!positionChecks) GTEST_SKIP() << "release builds do not check";
    static Position p;
    setUpPosition(p, true);
    p.hashKey ^= 1;
    EXPECT_DEATH(assertConsistent(p), "Position check failed: hash key");
}

}  // namespace
