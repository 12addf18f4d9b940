#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "support/test_position.h"

namespace {

constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

Move word(const char* from, const char* to, int captured = 0, int promotion = 0) {
    return makeMoveWord(sq(from), sq(to), captured) | ((Move)promotion << 20);
}

std::vector<Move> generated(Position& p, bool pseudoOnly) {
    MoveList list;
    generateMoves(p, list, pseudoOnly);
    std::vector<Move> moves;
    for (int i = 0; i < list.count; i++) moves.push_back(list.entries[i].move);
    return moves;
}

bool contains(const std::vector<Move>& moves, Move m) { return std::find(moves.begin(), moves.end(), m) != moves.end(); }

TEST(MoveGeneration, StartPositionOrder) {
    static Position p;
    setUpPosition(p, true);
    std::vector<Move> moves = generated(p, false);
    ASSERT_EQ(moves.size(), 20u);
    EXPECT_EQ(moves[0], word("a2", "a4"));
    EXPECT_EQ(moves[1], word("a2", "a3"));
    EXPECT_EQ(moves[2], word("b2", "b4"));
    EXPECT_EQ(moves[15], word("h2", "h3"));
    EXPECT_EQ(moves[16], word("b1", "a3"));
    EXPECT_EQ(moves[17], word("b1", "c3"));
    EXPECT_EQ(moves[18], word("g1", "f3"));
    EXPECT_EQ(moves[19], word("g1", "h3"));
}

TEST(MoveGeneration, CapturePromotionsComeBeforePushPromotions) {
    static Position p;
    setUpTestPosition(p, "1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    std::vector<Move> moves = generated(p, false);
    ASSERT_GE(moves.size(), 8u);
    const int order[4] = {QUEEN, ROOK, BISHOP, KNIGHT};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(moves[i], word("a7", "b8", KNIGHT | BLACK_BIT, order[i]));
        EXPECT_EQ(moves[4 + i], word("a7", "a8", 0, order[i]));
    }

    setUpTestPosition(p, "k7/8/8/8/8/8/p7/1N5K b - - 0 1");
    moves = generated(p, false);
    ASSERT_GE(moves.size(), 8u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(moves[i], word("a2", "b1", KNIGHT, order[i] | BLACK_BIT));
        EXPECT_EQ(moves[4 + i], word("a2", "a1", 0, order[i] | BLACK_BIT));
    }
}

TEST(MoveGeneration, EnPassantOnlyWithTheSquareSet) {
    static Position p;
    setUpTestPosition(p, "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2");
    for (Move m : generated(p, true)) EXPECT_FALSE(moveIsEnPassant(m));

    setUpTestPosition(p, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    Move ep = word("e5", "d6", PAWN | BLACK_BIT) | EN_PASSANT_FLAG;
    EXPECT_TRUE(contains(generated(p, false), ep));

    // A stray en-passant square without the pawn that stepped gives nothing.
    setUpTestPosition(p, "4k3/8/8/4P3/8/8/8/4K3 w - - 0 2");
    p.epSquare = sq("d6");
    for (Move m : generated(p, true)) EXPECT_FALSE(moveIsEnPassant(m));
}

TEST(MoveGeneration, CastlingRules) {
    static Position p;
    setUpTestPosition(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    std::vector<Move> moves = generated(p, false);
    EXPECT_TRUE(contains(moves, word("e1", "g1")));
    EXPECT_TRUE(contains(moves, word("e1", "c1")));

    // The has-castled bit forbids castling although a right is still set.
    p.castling = WHITE_KINGSIDE | WHITE_QUEENSIDE | WHITE_CASTLED;
    moves = generated(p, false);
    EXPECT_FALSE(contains(moves, word("e1", "g1")));
    EXPECT_FALSE(contains(moves, word("e1", "c1")));

    // A square the king crosses is attacked; b1 may be.
    setUpTestPosition(p, "r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1");
    moves = generated(p, false);
    EXPECT_FALSE(contains(moves, word("e1", "g1")));
    EXPECT_TRUE(contains(moves, word("e1", "c1")));
    setUpTestPosition(p, "1r2k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    EXPECT_TRUE(contains(generated(p, false), word("e1", "c1")));

    // A right without the rook at home is not used.
    setUpTestPosition(p, "4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1");
    moves = generated(p, true);
    EXPECT_FALSE(contains(moves, word("e1", "g1")));
    EXPECT_TRUE(contains(moves, word("e1", "c1")));
}

TEST(MoveGeneration, KingInCheckAlongARank) {
    static Position p;
    setUpTestPosition(p, "4k3/8/8/8/8/8/8/r3K2R w K - 0 1");
    std::vector<Move> pseudo = generated(p, true);
    std::vector<Move> legal = generated(p, false);
    EXPECT_FALSE(contains(pseudo, word("e1", "g1")));
    EXPECT_FALSE(contains(pseudo, word("e1", "d1")));
    // Stepping away along the rook's line passes the king-move filter (the
    // king still blocks the line) and is removed by the legality pass.
    EXPECT_TRUE(contains(pseudo, word("e1", "f1")));
    EXPECT_FALSE(contains(legal, word("e1", "f1")));
    EXPECT_TRUE(contains(legal, word("e1", "e2")));
}

TEST(MoveGeneration, LegalityPassFillsTheGapWithTheLastMove) {
    static Position p;
    // The pinned knight's moves are generated first among the pieces and
    // replaced from the end of the list.
    setUpTestPosition(p, "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
    std::vector<Move> pseudo = generated(p, true);
    std::vector<Move> legal = generated(p, false);
    std::vector<Move> expected = pseudo;
    for (size_t i = 0; i < expected.size();) {
        Move m = expected[i];
        uint32_t u = makeMove(p, m);
        bool illegal = whiteInCheck(p);
        unmakeMove(p, m, u);
        if (illegal) {
            expected[i] = expected.back();
            expected.pop_back();
        } else {
            i++;
        }
    }
    EXPECT_EQ(legal, expected);
    EXPECT_LT(legal.size(), pseudo.size());
}

TEST(MoveGeneration, FindMoveMatchesFromAndTo) {
    static Position p;
    setUpPosition(p, true);
    MoveList list;
    generateMoves(p, list, false);
    int count = list.count;
    EXPECT_EQ(findMove(list, 0, word("g1", "f3")), 18);
    EXPECT_EQ(findMove(list, 0, word("g1", "f3") | (QUEEN << 20)), 18);
    EXPECT_EQ(findMove(list, 19, word("g1", "f3")), count);
    EXPECT_EQ(findMove(list, count, word("a2", "a4")), count);
    EXPECT_EQ(findMove(list, count + 5, word("a2", "a4")), count);
    EXPECT_EQ(findMove(list, 0, word("e2", "e5")), count);
}

std::vector<Move> sortedLegal(Position& p, const MoveList& list) {
    std::vector<Move> moves;
    int mover = p.sideToMove;
    for (int i = 0; i < list.count; i++) {
        Move m = list.entries[i].move;
        uint32_t u = makeMove(p, m);
        bool illegal = mover == WHITE ? whiteInCheck(p) : blackInCheck(p);
        unmakeMove(p, m, u);
        if (!illegal) moves.push_back(m);
    }
    std::sort(moves.begin(), moves.end());
    return moves;
}

struct GeneratorStats {
    int evasionPositions = 0;
    int doubleChecks = 0;
};

// The generators agree with one another in every position of random games:
// the legal list is the pseudo-legal list filtered by the check test, the
// evasions filtered the same way are the legal moves, and the captures are
// the pseudo-legal captures with queen promotions.
void checkGenerators(Position& p, void* context) {
    GeneratorStats& stats = *(GeneratorStats*)context;
    MoveList pseudo;
    generateMoves(p, pseudo, true);
    std::vector<Move> legalFromPseudo = sortedLegal(p, pseudo);

    std::vector<Move> expectedCaptures;
    for (int i = 0; i < pseudo.count; i++) {
        Move m = pseudo.entries[i].move;
        int promotion = movePromotion(m) & 63;
        if ((moveCaptured(m) && (promotion == 0 || promotion == QUEEN)) || promotion == QUEEN)
            expectedCaptures.push_back(m);
    }
    std::sort(expectedCaptures.begin(), expectedCaptures.end());

    MoveList legalList;
    generateMoves(p, legalList, false);
    std::vector<Move> legal(legalList.count);
    for (size_t i = 0; i < legal.size(); i++) legal[i] = legalList.entries[i].move;
    std::sort(legal.begin(), legal.end());
    ASSERT_EQ(legal, legalFromPseudo);

    MoveList captureList;
    generateCaptures(p, captureList);
    std::vector<Move> captures;
    for (int i = 0; i < captureList.count; i++) captures.push_back(captureList.entries[i].move);
    if (std::any_of(captures.begin(), captures.end(), moveIsEnPassant)) {
        EXPECT_TRUE(moveIsEnPassant(captures[0]));
    }
    std::sort(captures.begin(), captures.end());
    ASSERT_EQ(captures, expectedCaptures);

    int us = p.sideToMove;
    Bitboard checkers = attackersOf(p, p.kingSquare[us], 1 - us);
    if (checkers && p.epSquare == 0) {
        MoveList evasions;
        if (popCount(checkers) == 1)
            generateEvasions(p, evasions, checkers);
        else
            generateKingEvasions(p, evasions, checkers);
        stats.evasionPositions++;
        stats.doubleChecks += popCount(checkers) > 1;
        ASSERT_EQ(sortedLegal(p, evasions), legalFromPseudo);
    }
}

TEST(MoveGeneration, GeneratorsAgreeOverRandomGames) {
    GeneratorStats stats;
    walkRandomGames(11, 30, 80, checkGenerators, &stats);
    // The walk must reach enough checks to exercise the evasion generators.
    EXPECT_GT(stats.evasionPositions, 100);
    EXPECT_GT(stats.doubleChecks, 0);
}

TEST(MoveGeneration, EvasionOrderAndBlocks) {
    static Position p;
    struct Case {
        const char* position;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        // King steps (not along the rook's rank), the pawn takes the rook
        // with promotion, then the bishop and the promoting pawn block on b1.
        {"8/8/8/8/8/3b4/1p3p2/R3k3 b - - 0 1",
         {word("e1", "d2"), word("e1", "e2"), word("b2", "a1", ROOK, QUEEN | BLACK_BIT),
          word("b2", "a1", ROOK, ROOK | BLACK_BIT), word("b2", "a1", ROOK, BISHOP | BLACK_BIT),
          word("b2", "a1", ROOK, KNIGHT | BLACK_BIT), word("d3", "b1"), word("b2", "b1", 0, QUEEN | BLACK_BIT),
          word("b2", "b1", 0, ROOK | BLACK_BIT), word("b2", "b1", 0, BISHOP | BLACK_BIT),
          word("b2", "b1", 0, KNIGHT | BLACK_BIT)}},
        // A double push and a single push block the rank.
        {"4k3/8/8/8/K6r/4P3/2P5/8 w - - 0 1",
         {word("a4", "a3"), word("a4", "b3"), word("a4", "a5"), word("a4", "b5"), word("c2", "c4"),
          word("e3", "e4")}},
        // A defended checker cannot be taken by the king; the knight takes it.
        {"4k3/8/8/8/8/2N2b2/4q3/4K3 w - - 0 1", {word("c3", "e2", QUEEN | BLACK_BIT)}},
    };
    for (const Case& c : cases) {
        setUpTestPosition(p, c.position);
        int us = p.sideToMove;
        MoveList list;
        generateEvasions(p, list, attackersOf(p, p.kingSquare[us], 1 - us));
        std::vector<Move> moves;
        for (int i = 0; i < list.count; i++) moves.push_back(list.entries[i].move);
        EXPECT_EQ(moves, c.moves) << c.position;
    }
}

TEST(MoveGeneration, ListBoundIsNeverPassed) {
    static Position p;
    setUpTestPosition(p, "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    static MoveList list;
    list.count = 0;
    generateMoves(p, list, false);
    EXPECT_EQ(list.count, 218);

    // A crowded hand-made board stays within one call's reserve.
    setUpTestPosition(p, "QQQQQQQQ/QQQQQQQQ/8/8/8/8/QQQQQQQQ/QQQQQQKk w - - 0 1");
    list.count = 0;
    generateMoves(p, list, true);
    EXPECT_GT(list.count, 0);
    EXPECT_LE(list.count, MAX_MOVES_PER_CALL);

    // A list whose count leaves no room for a call appends nothing: for
    // the generators one move already in it is too many; a promotion's
    // four words need four free slots. A count out of range is full.
    constexpr int PROMOTION_WORDS = 4;
    const int crowded = list.count;
    for (int full : {1, crowded, MAX_MOVES_PER_CALL - PROMOTION_WORDS + 1, MAX_MOVES_PER_CALL, -1}) {
        list.count = full;
        generateMoves(p, list, false);
        generateMoves(p, list, true);
        generateCaptures(p, list);
        generateKingEvasions(p, list, bitMask[sq("a1")]);
        EXPECT_EQ(list.count, full);
        if (full > 0 && full <= MAX_MOVES_PER_CALL - PROMOTION_WORDS) continue;
        addWhitePromotions(list, word("a7", "a8"));
        addBlackPromotions(list, word("a2", "a1"));
        EXPECT_EQ(list.count, full);
    }
    // Exactly room for the four words: they fill the list.
    list.count = MAX_MOVES_PER_CALL - PROMOTION_WORDS;
    addWhitePromotions(list, word("a7", "a8"));
    EXPECT_EQ(list.count, MAX_MOVES_PER_CALL);
}

}  // namespace
