// The full king-safety block, item by item, for positions worked out by
// hand: check with and without the enemy queen, castled and uncastled
// kings, the shelter in front, the wing pawns, open king files, weighted
// attacks on the zone and the box around the king.
#include <gtest/gtest.h>

#include "engine/position.h"
#include "eval/attackmaps.h"
#include "eval/evaltables.h"
#include "eval/kingsafety.h"
#include "eval/pieces.h"
#include "support/eval_support.h"

namespace {

struct KingCase {
    const char* name;
    const char* fen;
    uint32_t castled;       // castled bits added to the FEN's rights
    int side;               // the king whose items are given
    KingSafetyItems items;  // check, castling, zone, box, wings, shelter, open file
    int term;               // the whole block for both kings, White's point of view
};

const KingCase kingCases[] = {
    // The rook on a1 checks the king; without a black queen nothing else
    // counts, not even the full shelter of d2, e2, f2.
    {"CheckWithoutEnemyQueen", "4k3/8/8/8/8/8/3PPP2/r3K3 w - - 0 1", 0, WHITE, {-2, 0, 0, 0, 0, 0, 0}, -2},
    // The same for Black: the black king's -2 is +2 for White.
    {"BlackCheckWithoutEnemyQueen", "R3k3/3ppp2/8/8/8/8/8/4K3 b - - 0 1", 0, BLACK, {-2, 0, 0, 0, 0, 0, 0}, 2},
    // Castled on g1 behind f2, g2, h2, the g- and h-pawns of both sides on
    // the board: +50, shelter 24 + 12 + 12 = 48, no wing penalty. The queen
    // on a8 reaches g2 (weight 2, danger 12) and the box (f3, g2), but from
    // six files away: (6 - 6) / 2 = 0. The black king's block is empty: White
    // has no queen.
    {"CastledKingFullShelter", "q5k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE_CASTLED, WHITE,
     {0, 50, -12, 0, 0, 48, 0}, 86},
    // Uncastled on e1 with both rights: +20. The knight on d3 checks (-2),
    // and with the queen on h4 hits f2: weight 2 + 1 = 3, danger 24. Box:
    // the knight (1) and the queen's reach (f2, g3) from three files away,
    // (6 - 3) / 2 = 1: 4 * 2 = 8. Shelter e2 24, f2 12, d2 12; the black
    // knight on d3 counts nothing. No wing term on the e-file.
    {"UncastledKingInCheckWithRights", "4k3/8/8/8/7q/3n4/3PPP2/R3K2R w KQ - 0 1", 0, WHITE,
     {-2, 20, -24, -8, 0, 48, 0}, 34},
    // The rook on d5 hits d1 and d2, and the queen behind it presses through
    // it to the same squares: weight 2 + 2 = 4, danger 48. One right left:
    // +20. Shelter e2 24, f2 12; d2 is empty.
    {"XraysThroughARookReachTheZone", "3qk3/8/8/3r4/8/8/4PP2/4K2R w K - 0 1", 0, WHITE,
     {0, 20, -48, 0, 0, 36, 0}, 8},
    // No rights, no g-pawns: the knight on e3 hits f1 and g2 (danger 12);
    // box: the knight plus the queen on e6 reaching e3 and h3 from two files
    // away, (6 - 2) / 2 = 2: 4 * 3 = 12. Wings: both g-pawns missing, -16.
    // Shelter: g2, g3, g4 empty -12, h2 and f2 12 each: 12. Open g-file with
    // two black rooks: -2 * 12 = -24.
    {"OpenKingFileWithTwoRooks", "rr4k1/5p1p/4q3/8/8/4n3/5P1P/6K1 w - - 0 1", 0, WHITE,
     {0, 0, -12, -12, -16, 12, -24}, -52},
    // The black king castled on c8, counted downward: c7 24, b7 12, d7
    // missing. Wings: no white a- or b-pawn, -16. The white queen on a1
    // reaches a6 and a7 in the box from two files away: q = 2, v = 8. The
    // items subtract for White.
    {"BlackKingCastledQueenSide", "2kr4/ppp5/8/8/8/8/8/Q5K1 b - - 0 1", BLACK_CASTLED, BLACK,
     {0, 50, 0, -8, -16, 36, 0}, -62},
    // A king on its third rank keeps the shelter items, with its pawns behind
    // it: b4, b5, b6 empty -12. The queen on a1 hits a2 and b2 (weight 4,
    // danger 48) and stands in the box itself: c = 1, q = (6 - 1) / 2 = 2,
    // v = 12. Wings: no black a- or b-pawn, -16.
    {"KingOnItsThirdRank", "4k3/8/8/8/8/1K6/PP6/q7 w - - 0 1", 0, WHITE, {0, 0, -48, -12, -16, -12, 0}, -88},
    // A king on e4 under four queens, four knights, seven pawns and a rook:
    // queens 2 * 8, knights 8, pawns 8, the rook e3, and five x-rays through
    // the king itself (each queen to the opposite corner of the zone, the
    // rook to e5): weight 38, past the end of the danger table, which then
    // stays at 600. Off its first three ranks the king has no shelter items.
    {"ZoneWeightPastTheTable", "7k/8/4ppn1/2pq1qp1/1nppK1pn/3q1q2/2n5/4r3 w - - 0 1", 0, WHITE,
     {-2, 0, -600, 0, 0, 0, 0}, -602},
};

class KingSafetyTest : public testing::TestWithParam<KingCase> {
protected:
    void SetUp() override { prepareEvaluation(); }
    Position p;
};

TEST_P(KingSafetyTest, ItemsWorkedOutByHand) {
    const KingCase& c = GetParam();
    setUpEvalPosition(p, c.fen);
    p.castling |= c.castled;
    buildAttackMaps(p, evalState);
    PieceTerms pieces;
    computePieceTerms(p, evalState, 0, pieces);
    int enemyRooks = c.side == WHITE ? pieces.blackRooks : pieces.whiteRooks;
    KingSafetyItems got = kingSafetyItems(p, evalState, c.side, enemyRooks);
    EXPECT_TRUE(sameKingSafetyItems(got, c.items));
    EXPECT_EQ(kingSafetyTerm(p, evalState, pieces.whiteRooks, pieces.blackRooks), c.term);
}

INSTANTIATE_TEST_SUITE_P(Kings, KingSafetyTest, testing::ValuesIn(kingCases),
                         [](const testing::TestParamInfo<KingCase>& info) { return info.param.name; });

}  // namespace
