// Pawn structure, its hash table, and the pawn terms that read the attack maps.
#include <gtest/gtest.h>

#include "engine/makemove.h"
#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaltables.h"
#include "eval/pawns.h"
#include "support/eval_support.h"

namespace {

// Each test starts from prepareEvaluation(), so tables and shared evaluation state are set up
// again before any case runs.
class PawnTest : public testing::Test {
protected:
    void SetUp() override { prepareEvaluation(); }
    Position p;
};

// The pawn structure is scored from the two pawn bitboards alone and from White's side, so a
// mirrored case such as a7 and a6 gives the negated value (+38 against -38).
int structureOf(Position& p, const char* fen) {
    setUpEvalPosition(p, fen);
    return computePawnStructure(p.pawns[WHITE], p.pawns[BLACK]);
}

TEST_F(PawnTest, StructureScoresByHand) {
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "start position is symmetric"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "no pawns"},
        // a3: doubled -12, isolated -17, half-open -4, passed with a pawn
        // behind it 5 + 2*2; a2: isolated -17, half-open -4, passed without a
        // neighbour 5 + 2*1.
        {"4k3/8/8/8/8/P7/P7/4K3 w - - 0 1", -24 - 14, "a2 and a3"},
        {"4k3/p7/p7/8/8/8/8/4K3 w - - 0 1", 24 + 14, "a7 and a6, mirrored"},
        // d5: 25, backward -4, passed 5 + 4*4; e6: 26, passed 5 + 4*5;
        // connected 3 * (4 + 5).
        {"4k3/8/4P3/3P4/8/8/8/4K3 w - - 0 1", 42 + 51 + 27, "connected d5 and e6"},
        {"4k3/8/8/8/3p4/4p3/8/4K3 w - - 0 1", -120, "connected d4 and e3, mirrored"},
        // c4: 10 + 5 + 4*3; d3: 15, backward -4, 5 + 4*2; connected 3 * (3 + 2).
        {"4k3/8/8/8/2P5/3P4/8/4K3 w - - 0 1", 27 + 24 + 15, "backward d3"},
        // e4 and e6 block each other: isolated, not half-open (+4) on both
        // sides; 25 - 25 + 4 against 15 - 25 + 4.
        {"4k3/8/4p3/8/4P3/8/8/4K3 w - - 0 1", 4 + 6, "isolated blocked pawns"},
    };
    for (const Case& c : cases) EXPECT_EQ(structureOf(p, c.fen), c.expected) << c.why;
}

TEST_F(PawnTest, HashReturnsTheFreshScore) {
    int positions = 0;
    // Every random position is scored twice: the first call must compute and store the fresh
    // value, the second must return it from the table unchanged.
    forEachRandomPosition(4, 60, 7, [&](Position& q) {
        int fresh = computePawnStructure(q.pawns[WHITE], q.pawns[BLACK]);
        ASSERT_EQ(pawnStructureScore(evalContext, q), fresh);
        ASSERT_EQ(pawnStructureScore(evalContext, q), fresh);  // now from the table
        // The entry at the computed slot must hold both pawn bitboards as its key and the same
        // score, so a lookup can only hit when both sides' pawns match.
        const PawnHashEntry& e = evalContext.pawnHash[pawnHashIndex(q.pawns[WHITE], q.pawns[BLACK])];
        ASSERT_EQ(e.white, q.pawns[WHITE]);
        ASSERT_EQ(e.black, q.pawns[BLACK]);
        ASSERT_EQ(e.score, fresh);
        positions++;
    });
    // The count guards against the walk yielding too few positions for the check to mean anything.
    EXPECT_GT(positions, 1000);
}

TEST_F(PawnTest, HashIndexRule) {
    setUpEvalPosition(p, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // The pairs cover a real position, empty and full boards and a mixed pair, so the wrapping in
    // the index arithmetic is exercised at its extremes.
    Bitboard pairs[][2] = {{p.pawns[WHITE], p.pawns[BLACK]}, {0, 0}, {~0ull, ~0ull}, {0x1234, 0x0080000000000000ull}};
    for (auto& pair : pairs) {
        uint64_t x = (pair[1] + pawnHashKey1) ^ pair[0] ^ pawnHashKey2;
        uint64_t lo = x & 0xFFFFFFFFull, hi = x >> 32;
        // lo / 2^30 adds lo's top two bits to four times hi; the sum is cut to 32 bits, lo is
        // added and cut again, and the final modulus keeps every index in 0 to 274566.
        uint64_t index = (((hi * 4 + lo / (1ull << 30)) % (1ull << 32)) + lo) % (1ull << 32) % 274567;
        EXPECT_EQ(pawnHashIndex(pair[0], pair[1]), (int)index);
    }
}

// The term nets out both colours: a4 alone gives -1, and an equally exposed black b5 brings it
// back to 0.
TEST_F(PawnTest, AttackedUndefendedPawns) {
    struct Case {
        const char* fen;
        int expected;
    } cases[] = {
        // a4 attacked by the a8 rook, undefended; h5 attacked but defended by g6.
        {"r3k3/8/6p1/7p/P7/8/8/4K2R w - - 0 1", -1},
        // b5 attacked by the a4 pawn and undefended as well.
        {"r3k3/8/6p1/1p5p/P7/8/8/4K2R w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        // The attack maps must be built before the term runs, since it reads attackers and
        // defenders from evalState.
        buildAttackMaps(p, evalState);
        EXPECT_EQ(attackedPawnsTerm(p, evalState), c.expected) << c.fen;
    }
}

TEST_F(PawnTest, FreePawnOnTheSeventhRank) {
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 300, "b8 empty and safe"},
        {"4k3/1P6/8/8/8/8/8/r3K3 w - - 0 1", 0, "White in check"},
        {"4k3/1P6/8/8/8/8/8/4K3 b - - 0 1", 0, "Black to move"},
        {"4k3/1P1n4/8/8/8/8/8/4K3 w - - 0 1", 0, "b8 attacked by the d7 knight"},
        {"n3k3/PP6/8/8/8/8/8/4K3 w - - 0 1", 0, "only the a7 pawn is examined"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", -300, "black pawn on b2"},
        {"4k3/8/8/8/8/8/1p6/1R2K3 b - - 0 1", 0, "b1 occupied"},
    };
    for (const Case& c : cases) {
        setUpEvalPosition(p, c.fen);
        buildAttackMaps(p, evalState);
        // Check is worked out here for the side to move and passed in; a side in check gets 0, as
        // the a1 rook case shows.
        bool inCheck = p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
        EXPECT_EQ(freeSeventhPawnTerm(p, evalState, inCheck), c.expected) << c.why;
    }
}

}  // namespace
