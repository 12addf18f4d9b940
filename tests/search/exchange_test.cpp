/*
 * Checks the static exchange evaluation against hand-worked values and against bounds over random
 * games. staticExchange is given a move's from- and to-squares and is expected to return the net
 * material of the capture sequence that follows. captureGainOnSquare is given one square and is
 * expected to return what the side to move can win there. swapOff is fed attacker and defender
 * lists directly. The fixture resets the global pieceValue table before and after each test
 * because every expected number assumes the default values, and each case sets up the fixture's
 * one static Position again.
 */
#include <gtest/gtest.h>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "search/exchange.h"
#include "support/test_position.h"

namespace {

// Turns text such as "e4" into the index rank * 8 + file, here 3 * 8 + 4 = 28; the text is not
// checked.
int square(const char* text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

class Exchange : public testing::Test {
protected:
    void SetUp() override { pieceValue = defaultPieceValue; }
    void TearDown() override { pieceValue = defaultPieceValue; }
    // Shared by the fixture's tests; each case overwrites it with setUpTestPosition, so nothing
    // carries over from one case to the next.
    static Position p;
};
Position Exchange::p;

struct ExchangeCase {
    const char* fen;
    const char* from;
    const char* to;
    // Expected net material for the side making the move, in the default pieceValue units,
    // negative when the exchange loses.
    int value;
    const char* what;
};

// Values by hand with pawn 100, knight and bishop 335, rook 560, queen 1020,
// king 3000.
const ExchangeCase exchangeCases[] = {
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 335, "pawn takes an undefended knight"},
    {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", 100 - 560, "rook takes a pawn that a pawn defends"},
    {"4k3/8/2p5/3p4/8/2N5/8/3RK3 w - - 0 1", "c3", "d5", 100 - 335 + 100, "knight takes, pawn takes, rook takes"},
    {"4k3/8/8/3p4/4N3/8/4R3/4K3 b - - 0 1", "d5", "e4", 335 - 100, "Black: pawn takes a knight that a rook defends"},
    {"3r2k1/8/8/3r4/8/8/3R4/3QK3 w - - 0 1", "d2", "d5", 560, "the queen behind the capturing rook retakes last"},
    {"3r2k1/8/8/3r4/8/8/3R4/4K3 w - - 0 1", "d2", "d5", 0, "rook for rook without the queen behind"},
    {"3q2k1/3r4/8/3p4/8/8/3R4/3QK3 w - - 0 1", "d2", "d5", 100 - 560,
     "the queens behind both rooks: White stops after losing the rook"},
    {"4r1k1/6b1/8/4n3/3P4/8/1B6/4K3 w - - 0 1", "d4", "e5", 335 - 100,
     "the bishop behind the capturing pawn joins; bishop and rook defend"},
    {"3r2k1/3r4/8/3p4/8/2N5/3Q4/3R2K1 w - - 0 1", "c3", "d5", 100 - 335 + 560 - 1020 + 560,
     "the queen in front retakes before the rook behind it"},
    {"7k/8/8/8/3R4/8/3r4/7K w - - 0 1", "d4", "d5", -560, "an enemy rook behind the mover sees the square once it leaves"},
    {"4k3/8/8/8/2p5/8/8/1N2K3 w - - 0 1", "b1", "d3", -335, "quiet move to a square only a pawn attacks"},
    {"4k3/8/8/8/2p5/8/8/1N2K3 w - - 0 1", "b1", "a3", 0, "quiet move to a safe square"},
    {"4k3/8/8/8/3p4/4p3/4K3/4R3 w - - 0 1", "e2", "e3", 100 - 3000, "no slider joins from behind a capturing king"},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "b8", 560, "capture with promotion, undefended"},
    {"1r2k3/P2n4/8/8/8/8/8/4K3 w - - 0 1", "a7", "b8", 560 - 100, "capture with promotion, a knight defends"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", 0, "en passant takes nothing on the empty square"},
    {"4k3/2p5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", -100, "en passant onto a square a pawn defends"},
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4", "d3", 0, "Black takes en passant"},
};

// One test walks the whole table, so each failure message names its case. Worked third case:
// knight takes pawn +100, pawn takes knight -335, rook takes pawn +100, which gives -135.
TEST_F(Exchange, HandComputedValues) {
    for (const ExchangeCase& c : exchangeCases) {
        setUpTestPosition(p, c.fen);
        EXPECT_EQ(staticExchange(p, square(c.from), square(c.to)), c.value) << c.what << ": " << c.fen;
    }
}

struct GainCase {
    const char* fen;
    const char* square;
    int gain;
    const char* what;
};

// No expected gain is below 0, because the side to move can decline a losing capture; empty, own
// and unattacked squares give 0. Last case, from Black's side: rook takes rook +560, queen retakes
// -560, the rook behind takes the queen +1020, the king takes that rook -560, which gives 460.
const GainCase gainCases[] = {
    {startPositionText, "e4", 0, "empty square"},
    {startPositionText, "e2", 0, "own piece"},
    {startPositionText, "e7", 0, "enemy piece nobody attacks"},
    {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "d5", 335, "undefended knight"},
    {"4r1k1/6b1/8/4n3/3P4/8/1B6/4K3 w - - 0 1", "e5", 335 - 100, "pawn with a bishop behind, against bishop and rook"},
    {"4k3/8/8/3p4/4N3/8/4R3/4K3 b - - 0 1", "e4", 335 - 100, "Black's pawn against a rook"},
    {"3r2k1/8/8/3r4/8/8/3R4/3QK3 b - - 0 1", "d2", 560 - 560 + 1020 - 560,
     "rook takes rook, queen retakes, the rook behind takes the queen, the king the rook"},
};

TEST_F(Exchange, GainOnSquare) {
    for (const GainCase& c : gainCases) {
        setUpTestPosition(p, c.fen);
        EXPECT_EQ(captureGainOnSquare(p, square(c.square)), c.gain) << c.what << ": " << c.fen;
    }
}

// As the quiescence search judges a promotion: made, then from the
// opponent's side.
TEST_F(Exchange, GainOnAPromotedQueen) {
    setUpTestPosition(p, "1r2k3/P7/8/8/8/8/8/R3K3 w - - 0 1");
    Move promote = testMove(p, "a7a8q");
    uint32_t undo = makeMove(p, promote);
    // After a7a8q Black is to move, so the gain is Black's: the b8 rook takes the queen for 1020,
    // and the a1 rook, whose file the pawn no longer blocks, retakes for 560, which leaves 460.
    EXPECT_EQ(captureGainOnSquare(p, square("a8")), 1020 - 560) << "rook takes, rook retakes along the opened file";
    // Each makeMove is undone with the undo word it returned before p is set up again.
    unmakeMove(p, promote, undo);

    setUpTestPosition(p, "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    promote = testMove(p, "a7a8q");
    undo = makeMove(p, promote);
    // Without the a1 rook nothing retakes, so Black keeps the whole queen.
    EXPECT_EQ(captureGainOnSquare(p, square("a8")), 1020);
    unmakeMove(p, promote, undo);
}

TEST_F(Exchange, SwapOffLetsEitherSideStop) {
    // In these rows the first argument of swapOff matches the value of the piece being captured on
    // the square, and the lists give the attackers and defenders with their counts.
    const ExchangeEntry pawn{0, 100}, knight{1, 335}, rook{2, 560};
    const ExchangeEntry rooks[] = {rook, rook};
    const ExchangeEntry rookThenPawn[] = {rook, pawn};
    EXPECT_EQ(swapOff(335, &pawn, 0, &knight, 1), 0) << "nothing to capture with";
    EXPECT_EQ(swapOff(335, &pawn, 1, &knight, 0), 335) << "no recapture";
    // Taking would net 100 - 560 = -460, so the capturing side stops at 0 instead.
    EXPECT_EQ(swapOff(100, &rook, 1, &pawn, 1), 0) << "the rook declines the defended pawn";
    // The expected 460 adds up the rook won (560), the pawn lost back (100), a second rook won
    // (560) and that rook lost (560).
    EXPECT_EQ(swapOff(560, rookThenPawn, 2, rooks, 2), 560 - 100 + 560 - 560 + 0) << "pawn first, then the rook";
}

// Over the positions of random games: every move's exchange value lies
// between losing the mover for the victim and winning the victim outright,
// and a gain on a square never exceeds what stands there.
void checkBounds(Position& p, void*) {
    MoveList pseudo;
    generateMoves(p, pseudo, true);
    for (int i = 0; i < pseudo.count; i++) {
        Move m = pseudo.entries[i].move;
        int victim = pieceValue[moveCaptured(m) & 63];
        int mover = pieceValue[p.board[moveFrom(m)] & 63];
        int value = staticExchange(p, moveFrom(m), moveTo(m));
        EXPECT_LE(value, victim);
        EXPECT_GE(value, victim - mover);
        // The gain is read on the target square before any move is made, so it lies between 0 (the
        // side to move declines) and the value of what stands there now.
        int gain = captureGainOnSquare(p, moveTo(m));
        EXPECT_GE(gain, 0);
        EXPECT_LE(gain, pieceValue[p.board[moveTo(m)] & 63]);
    }
}

// checkBounds ignores its pointer argument, so nullptr is passed.
TEST_F(Exchange, ValuesStayWithinTheMaterialAtStake) { walkRandomGames(77, 2, 40, checkBounds, nullptr); }

}  // namespace
