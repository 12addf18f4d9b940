/*
 * Tests how the search orders moves. scoreMoves gives each list entry a score built from a square
 * term, a capture value, killer and history bonuses, and a mark for an excluded move. pickNextMove
 * then swaps the best remaining entry into the next slot, so the search meets moves in falling
 * score. The killer tables hold four moves per ply, with a high-water mark that later clearing
 * respects. The history counters are kept per side and from-to pair, grow until they saturate and
 * are halved by aging. The fixture gives each test a new TestSearch context; the last two tests
 * use the engine's own context, which a new game position resets.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "protocol/gamereset.h"
#include "search/ordering.h"
#include "search/ordertables.h"
#include "search/engine.h"
#include "support/search_support.h"
#include "support/test_position.h"

namespace {

// Same text-to-index mapping as the other tests: d5 is 4 * 8 + 3 = 35.
int square(const char* text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

// Writes only the from- and to-squares, the file letter from sq & 7 and the rank digit from sq >>
// 3, so a promotion prints like a plain push; that is enough for the pick-order string below.
std::string moveText(Move m) {
    std::string text;
    for (int sq : {moveFrom(m), moveTo(m)}) {
        text += (char)('a' + (sq & 7));
        text += (char)('1' + (sq >> 3));
    }
    return text;
}

// Each test orders moves with a fresh context: empty killer and history
// tables, ply 0, not in the endgame phase.
class Ordering : public testing::Test {
protected:
    // The hand-worked scores assume the default piece values.
    void SetUp() override { pieceValue = defaultPieceValue; }
    // The score of one move of p, scored alone in its list.
    int scoreOf(Move m, int lastTo = -1, Move excluded = NULL_MOVE) {
        MoveList list;
        list.entries[0].move = m;
        list.count = 1;
        scoreMoves(ctx, list, p, lastTo, p.kingSquare[p.sideToMove ^ 1], excluded);
        return list.entries[0].score;
    }
    // Set up anew by each test that needs it.
    static Position p;
    TestSearch search;
    // Members are initialised in declaration order, so search.ctx already exists when this
    // reference is bound; declaring ctx before search would read search before it is constructed.
    SearchContext& ctx = *search.ctx;
};
Position Ordering::p;

struct ScoreCase {
    const char* fen;
    const char* move;
    // Copied into ctx.ply. In the cases, captures from ply 4 onward are judged without the
    // exchange evaluation, and captures at lower plies go through it.
    int ply;
    // Square index of the last move's destination, or -1; a capture landing there gets 80000 in
    // place of 10000.
    int lastTo;
    bool endgame;
    int score;
    const char* what;
};

// Positional term 4 * rank - |file - 4| for White (-4 * rank for Black);
// captures 10000 (80000 onto the last move's square) plus 1000 * (gain + 400).
const ScoreCase scoreCases[] = {
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 5, -1, false, 15 + 10000 + 735000,
     "pawn takes an undefended knight deep in the tree: the clear gain rule"},
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 2, -1, false, 15 + 10000 + 735000,
     "the same near the root through the exchange evaluation"},
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 5, 35, false, 15 + 80000 + 735000, "recapture on the last move's square"},
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 5, -1, true, 15 + 10000 + 100 + 735000, "pawn capture in the endgame"},
    {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 4, -1, false, -32766, "queen takes a pawn that a pawn guards"},
    {"4k3/8/2p5/3p4/8/2N5/8/3RK3 w - - 0 1", "c3d5", 4, -1, false, -32766, "knight takes a pawn that a pawn guards"},
    {"4k3/8/2p5/3p4/8/2N5/8/3RK3 w - - 0 1", "c3d5", 3, -1, false, 15 + 10000 + (-135 + 400) * 1000,
     "the same capture above ply 4 through the exchange evaluation"},
    {"4k3/8/2p5/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 4, -1, false, 15 + 10000 + (560 + 400) * 1000,
     "pawn takes a defended rook deep in the tree: the full rook counts"},
    {"4k3/8/2p5/3r4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, -1, false, 15 + 10000 + (460 + 400) * 1000,
     "the same at the root: the pawn is lost back"},
    {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 0, -1, false, -100 + 3 + 10000 + 500000, "king takes a free pawn"},
    {"4k3/8/8/3p4/4N3/8/8/4K3 b - - 0 1", "d5e4", 0, -1, false, -12 + 10000 + 735000, "Black: ranks count downwards"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 0, -1, false, 24 + 40000, "rook onto the enemy king's rank"},
    {"2n1k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", 0, -1, false, 24, "the same line blocked"},
    {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1e5", 0, -1, false, 16 + 40000, "queen onto the enemy king's file"},
    {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", "f1b5", 0, -1, false, 16 - 3, "a bishop gets no line bonus"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", 0, -1, false, 4 - 4, "quiet rook move"},
};

// Worked first case: e4d5 lands on rank index 4 and file 3, so the square term is 4 * 4 - 1 = 15.
// The knight's 335 gives 1000 * (335 + 400) = 735000, and the capture adds 10000, for 745015 in
// all. With lastTo 35, which is d5, the 10000 becomes 80000.
TEST_F(Ordering, ScoresByHand) {
    for (const ScoreCase& c : scoreCases) {
        setUpTestPosition(p, c.fen);
        ctx.ply = c.ply;
        ctx.endgamePhase = c.endgame;
        Move m = testMove(p, c.move);
        ASSERT_NE(m, NULL_MOVE) << c.move;
        EXPECT_EQ(scoreOf(m, c.lastTo), c.score) << c.what << ": " << c.fen << " " << c.move;
    }
}

// At ply 6 the four killer slots add 401000, 400250, 400125 and 400000 on top of each move's
// square term. For example, a3 is rank 2, file 0, so 8 - 4 = 4 and its score is 400254.
TEST_F(Ordering, KillersHistoryAndTheExcludedMove) {
    setUpTestPosition(p, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ctx.ply = 6;
    Move a2 = testMove(p, "a1a2"), a3 = testMove(p, "a1a3"), a4 = testMove(p, "a1a4"), a5 = testMove(p, "a1a5");
    ctx.killer1[6] = a2;
    ctx.killer2[6] = a3;
    ctx.killer3[6] = a4;
    ctx.killer4[6] = a5;
    EXPECT_EQ(scoreOf(a2), 0 + 401000);
    EXPECT_EQ(scoreOf(a3), 4 + 400250);
    EXPECT_EQ(scoreOf(a4), 8 + 400125);
    EXPECT_EQ(scoreOf(a5), 12 + 400000);
    // a3 now sits in both the second and the fourth slot, yet it gets only the second slot's
    // bonus.
    ctx.killer4[6] = a3;
    EXPECT_EQ(scoreOf(a3), 4 + 400250) << "the first killer that matches counts";
    // White is to move, so only White's 30 reaches the score and Black's 1000 is left out.
    addHistory(ctx, WHITE, a3, 30);
    addHistory(ctx, BLACK, a3, 1000);
    EXPECT_EQ(scoreOf(a3), 4 + 30 + 400250) << "only the mover's history counts";
    EXPECT_EQ(scoreOf(a3, -1, a3), -32767) << "the excluded move";
    // Killers stored at ply 6 add nothing once ctx.ply is 7, which leaves the square term plus the
    // history.
    ctx.ply = 7;
    EXPECT_EQ(scoreOf(a3), 4 + 30) << "killers of another ply";
}

// The search plays the remembered move first and then picks the generated
// moves by score, stopping at the remembered move, which scores -32767.
TEST_F(Ordering, PickOrderAfterTheRememberedMove) {
    // The remembered move is passed as the excluded one, so it scores -32767 and the picks end on
    // it, while the search plays it before the list.
    setUpTestPosition(p, "7k/8/8/3p4/4P3/8/8/R6K w - - 0 1");
    Move remembered = testMove(p, "a1a7");
    ctx.killer1[0] = testMove(p, "a1c1");
    ctx.killer2[0] = testMove(p, "h1g2");
    addHistory(ctx, WHITE, testMove(p, "e4e5"), 50);

    // Worked scores: e4d5 takes an undefended pawn for 15 + 10000 + 1000 * (100 + 400) = 510015.
    // That is above the killers, which score near 401000 and 400250, and above a1a8, which scores
    // 24 + 40000 for reaching the enemy king's rank.
    MoveList list;
    generateMoves(p, list, true);
    scoreMoves(ctx, list, p, -1, p.kingSquare[BLACK], remembered);
    std::string order = moveText(remembered);
    // Starting above every score lets the first pick pass the non-increasing check.
    int previous = INT_MAX;
    for (int i = 0; i < list.count; i++) {
        pickNextMove(list, i);
        ASSERT_LE(list.entries[i].score, previous);
        previous = list.entries[i].score;
        // Only the excluded move scores -32767 here, so reaching it must mean the last slot.
        if (previous == -32767) {
            EXPECT_EQ(list.entries[i].move, remembered);
            EXPECT_EQ(i, list.count - 1);
            break;
        }
        order += ' ';
        order += moveText(list.entries[i].move);
    }
    // The winning capture, the two killers, the rook's line to the king,
    // the quiet moves by their history and square terms (the earliest of
    // equal scores first), the king's steps last.
    EXPECT_EQ(order, "a1a7 e4d5 a1c1 h1g2 a1a8 e4e5 a1a6 a1a5 a1a4 a1a3 a1a2 a1e1 a1f1 a1d1 a1g1 a1b1 h1h2 h1g1");
}

// After the pick at 0, the entries are 101 with 9, 100 with 5, then 102, 103 and 104. The pick at
// 1 searches slots 1 to 4 and finds the first 9 at slot 3, which is move 103.
TEST_F(Ordering, PickTakesTheEarliestOfEqualScores) {
    MoveList list;
    const int scores[] = {5, 9, 7, 9, 9};
    for (int i = 0; i < 5; i++) list.entries[i] = MoveListEntry{(Move)(100 + i), scores[i]};
    list.count = 5;
    pickNextMove(list, 0);
    EXPECT_EQ(list.entries[0].move, 101u);
    EXPECT_EQ(list.entries[1].move, 100u) << "the entries trade places, score and all";
    EXPECT_EQ(list.entries[1].score, 5);
    pickNextMove(list, 1);
    EXPECT_EQ(list.entries[1].move, 103u);
    pickNextMove(list, 5);
    EXPECT_EQ(list.entries[4].move, 104u) << "an empty range changes nothing";
}

// Each new killer goes into the first slot and pushes the others down one, so after 11 to 14 the
// first slot holds 14 and the fourth holds 11; the high water becomes ply + 1, here 4.
TEST_F(Ordering, KillerUpdates) {
    ctx.ply = 3;
    for (Move m : {11u, 12u, 13u, 14u}) recordKiller(ctx, m);
    EXPECT_EQ(ctx.killer1[3], 14u);
    EXPECT_EQ(ctx.killer2[3], 13u);
    EXPECT_EQ(ctx.killer3[3], 12u);
    EXPECT_EQ(ctx.killer4[3], 11u);
    recordKiller(ctx, 11u);
    recordKiller(ctx, 13u);
    EXPECT_EQ(ctx.killer1[3], 14u) << "a move that is already a killer changes nothing";
    EXPECT_EQ(ctx.killer4[3], 11u);
    recordKiller(ctx, 15u);
    EXPECT_EQ(ctx.killer1[3], 15u);
    EXPECT_EQ(ctx.killer4[3], 12u) << "the oldest drops out";
    EXPECT_EQ(ctx.killerHighWater, 4);

    // A cutoff at ply 3 forgets what deeper plies learnt in earlier subtrees.
    for (int ply = 4; ply < 9; ply++) {
        ctx.ply = ply;
        recordKiller(ctx, (Move)(100 + ply));
    }
    // Records at plies 4 to 8 raise the high water to ply + 1 = 9.
    EXPECT_EQ(ctx.killerHighWater, 9);
    ctx.ply = 3;
    // A record at ply 3 empties every slot of plies 4 to 8 but leaves the high water unchanged, so
    // later clears still reach those plies.
    recordKiller(ctx, 16u);
    for (int ply = 4; ply < 9; ply++)
        EXPECT_EQ(ctx.killer1[ply] | ctx.killer2[ply] | ctx.killer3[ply] | ctx.killer4[ply], 0u) << "ply " << ply;
    EXPECT_EQ(ctx.killer1[3], 16u);
    EXPECT_EQ(ctx.killerHighWater, 9) << "the high water stays";

    ctx.ply = 5;
    recordKiller(ctx, 17u);
    // The checks below cover plies 0 to 8, all below the high water of 9, which clearKillers does
    // not lower.
    clearKillers(ctx);
    for (int ply = 0; ply < 9; ply++) EXPECT_EQ(ctx.killer1[ply] | ctx.killer2[ply] | ctx.killer3[ply] | ctx.killer4[ply], 0u) << "ply " << ply;
    EXPECT_EQ(ctx.killerHighWater, 9);
}

// The tables hold every ply the search can reach; plies beyond them (or a
// ply counter that game moves drove far off) neither read nor write them.
TEST_F(Ordering, KillersAtTheDeepestPlies) {
    // KILLER_PLIES - 1 is the deepest row that can be written; recording there lifts the high
    // water to KILLER_PLIES, which is its ceiling.
    ctx.ply = KILLER_PLIES - 1;
    recordKiller(ctx, 21u);
    EXPECT_EQ(ctx.killer1[KILLER_PLIES - 1], 21u);
    EXPECT_EQ(ctx.killerHighWater, KILLER_PLIES);
    setUpTestPosition(p, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    Move a2 = testMove(p, "a1a2");
    recordKiller(ctx, a2);
    EXPECT_EQ(scoreOf(a2), 401000);
    // a2's square term is 0, so a score of 0 at each of these plies shows that no killer bonus is
    // read there and that recordKiller stored nothing. The high water stays at most KILLER_PLIES
    // even for INT_MAX and for negative plies.
    for (int ply : {KILLER_PLIES, KILLER_PLIES + 1, 100000, INT_MAX, -1, -50, INT_MIN}) {
        ctx.ply = ply;
        recordKiller(ctx, a2);
        clearDeeperKillers(ctx, ply);
        EXPECT_EQ(scoreOf(a2), 0) << "ply " << ply;
        EXPECT_LE(ctx.killerHighWater, KILLER_PLIES);
    }
    clearKillers(ctx);
    // The row at KILLER_PLIES - 1 is among those that clearKillers empties.
    EXPECT_EQ(ctx.killer1[KILLER_PLIES - 1], 0u);
}

TEST_F(Ordering, HistoryUpdatesAndAging) {
    setUpTestPosition(p, "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
    Move capture = testMove(p, "e4d5");
    // 24 * 24 / 8 = 72, stored under capture & 0xFFF, the from-to part of the word. e4 is 28 and
    // d5 is 35, so the index is 28 * 64 + 35 = 1827, which is why the raw index on the next add
    // reaches the same counter.
    addHistory(ctx, WHITE, capture, 24 * 24 / 8);
    EXPECT_EQ(ctx.history[WHITE][capture & 0xFFF], 72) << "captures count too, by their squares";
    // The capture's 745015 from the table above, plus the history of 72.
    EXPECT_EQ(scoreOf(capture), 15 + 10000 + 735000 + 72);
    addHistory(ctx, WHITE, square("e4") * 64 + square("d5"), 1);
    EXPECT_EQ(ctx.history[WHITE][capture & 0xFFF], 73);
    addHistory(ctx, BLACK, 7, -7);
    // Side 2 is neither White nor Black; the check shows it lands in neither table.
    addHistory(ctx, 2, 8, 5);
    EXPECT_EQ(ctx.history[BLACK][8] | ctx.history[WHITE][8], 0) << "no side but White and Black";
    // Aging halves each counter with a right shift: 73 >> 1 = 36, and -7 >> 1 = -4, rounding
    // towards minus infinity.
    ageHistory(ctx);
    EXPECT_EQ(ctx.history[WHITE][capture & 0xFFF], 36);
    EXPECT_EQ(ctx.history[BLACK][7], -4) << "halving shifts right";

    // The second add of INT_MAX stops at INT_MAX and does not wrap.
    addHistory(ctx, BLACK, 9, INT_MAX);
    addHistory(ctx, BLACK, 9, INT_MAX);
    EXPECT_EQ(ctx.history[BLACK][9], INT_MAX) << "a counter saturates";
    // With Black to move, the killer bonus added on top of the saturated counter still gives
    // exactly INT_MAX, so the score saturates too. The king square 4 is passed directly.
    p.sideToMove = BLACK;
    ctx.killer1[0] = 9;
    MoveList list;
    list.entries[0].move = 9;
    list.count = 1;
    scoreMoves(ctx, list, p, -1, 4, NULL_MOVE);
    EXPECT_EQ(list.entries[0].score, INT_MAX);
}

TEST_F(Ordering, ANewGamePositionForgetsKillersAndHistory) {
    // engine is shared by every test in the program, so this test puts game.ply back to 0 at its
    // end.
    SearchContext& game = *engine.search;
    addHistory(game, WHITE, 300, 99);
    game.ply = 12;
    recordKiller(game, 301u);
    // The checks show that setUpGamePosition(true) empties the history, the killers and the high
    // water of the engine's context.
    setUpGamePosition(true);
    EXPECT_EQ(game.history[WHITE][300], 0);
    EXPECT_EQ(game.killer1[12], 0u);
    EXPECT_EQ(game.killerHighWater, 0);
    game.ply = 0;
}

// The node counter belongs to the search: a new game resets it, the
// evaluation's set-up does not.
TEST_F(Ordering, ANewGamePositionClearsTheNodeCount) {
    engine.search->nodeCount = 1234;
    setUpGamePosition(true);
    EXPECT_EQ(engine.search->nodeCount, 0);
}

}  // namespace
