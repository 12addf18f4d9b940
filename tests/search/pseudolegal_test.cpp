/*
 * Tests isMovePossible, which decides whether an arbitrary move word, such as a remembered move,
 * can be played in a position. Hand cases cover empty and foreign from-squares, piece geometry and
 * blocking, pawn pushes and captures, the en-passant flag, castling rights and paths, promotion
 * fields and moves that wrap around the board's edge. Then, over random games, every word that a
 * square pair can make is compared with the move generator's list, king words aside.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "search/pseudolegal.h"
#include "support/test_position.h"

namespace {

// Text to index: a7 is 6 * 8 + 0 = 48.
int square(const char* text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

// Builds a word from text squares and the captured piece code, then shifts the promotion code to
// bit 20 and ors in the en-passant flag; word("a7", "a8", 0, QUEEN) puts QUEEN at bit 20.
Move word(const char* from, const char* to, int captured, int promotion = 0, bool enPassant = false) {
    return makeMoveWord(square(from), square(to), captured) | (Move)promotion << 20 | (enPassant ? EN_PASSANT_FLAG : 0);
}

// Codes of Black's pieces, used as the captured field of White's moves; BLACK_BIT marks the
// colour.
constexpr int BP = PAWN | BLACK_BIT, BN = KNIGHT | BLACK_BIT, BB = BISHOP | BLACK_BIT, BR = ROOK | BLACK_BIT;

struct PossibleCase {
    const char* fen;
    Move move;
    // Expected answer; as the king-into-attack case shows, it does not depend on whether the
    // mover's king ends up attacked.
    bool possible;
    const char* what;
};

// Used by the first block of cases: knights on c3 and f3, a white pawn on e5 with d6 as the
// en-passant square, and all four castling rights.
const char* const opening = "r3k2r/ppp2ppp/2n5/3pP3/1b6/2N2N2/PPP2PPP/R3K2R w KQkq d6 0 1";

const PossibleCase possibleCases[] = {
    {opening, NULL_MOVE, false, "the null move"},
    {opening, 0, false, "the empty word"},
    {opening, word("e4", "e5", 0), false, "nothing on the from-square"},
    {opening, word("c6", "b8", 0), false, "the opponent's piece"},
    {opening, word("f3", "e5", 0), false, "onto an own piece"},
    {opening, word("f3", "d4", 0), true, "knight move"},
    {opening, word("f3", "d5", 0), false, "not a knight's move"},
    {opening, word("c3", "d5", BN), false, "the word names another victim"},
    {opening, word("c3", "d5", BP), true, "knight takes the pawn"},
    {opening, word("c3", "b4", 0), false, "not a knight's move onto a piece"},
    {opening, word("a1", "d1", 0), true, "rook along the empty rank"},
    {opening, word("a1", "e1", 0), false, "rook onto its own king"},
    {opening, word("h1", "h3", 0), false, "rook through its own pawn"},
    {opening, word("a2", "a4", 0), true, "double push"},
    {opening, word("b2", "b4", BB), false, "push onto the bishop"},
    {opening, word("g2", "g4", 0), true, "double push"},
    {opening, word("c2", "c4", 0), false, "double push over a piece"},
    {opening, word("e5", "e7", 0), false, "double push away from the home rank"},
    {opening, word("c2", "c3", 0), false, "push onto a piece"},
    {opening, word("b2", "a3", 0), false, "pawn moving diagonally without a capture"},
    {opening, word("e5", "d6", BP, 0, true), true, "en passant"},
    {opening, word("e5", "d6", BP), false, "en passant without its flag"},
    {opening, word("e5", "f6", BP, 0, true), false, "en passant onto another square"},
    {opening, word("f3", "d4", BP, 0, true), false, "an en-passant flag on a knight move"},
    {opening, word("e1", "g1", 0), true, "short castling"},
    {opening, word("e1", "c1", 0), true, "long castling, even out of the bishop's check"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", word("e1", "g1", 0), false, "castling without the right"},
    {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", word("e1", "g1", 0), false, "castling onto a piece"},
    {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", word("e1", "c1", 0), false, "castling past a knight"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", word("e8", "c8", 0), true, "Black castles long"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1", word("e8", "c8", 0), false, "Black without the long right"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", word("e1", "e2", 0), true, "king step"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", word("e1", "e3", 0), false, "king two squares up"},
    {"4k3/8/8/8/8/8/P6n/4K3 w - - 0 1", word("a2", "h2", BN), false, "pawn capture wrapping around the edge"},
    {"4k3/8/8/8/8/8/8/n3K2P b - - 0 1", word("h1", "a1", BN), false, "wrapped onto an own piece"},
    {"4k3/8/8/8/8/1n6/P7/4K3 w - - 0 1", word("a2", "b3", BN), true, "pawn capture"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "a8", 0, QUEEN), true, "promotion"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "a8", 0), false, "a pawn reaching the last rank must promote"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "a8", 0, KING), false, "promotion to a king"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "a8", 0, QUEEN | BLACK_BIT), false, "promotion to the other colour"},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "a8", 0, QUEEN | 64), false, "promotion code with a stray bit"},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", word("a7", "b8", BR, KNIGHT), true, "capture with promotion"},
    {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", word("a2", "a3", 0, QUEEN), false, "a promotion field on an ordinary push"},
    {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", word("b1", "c3", 0, KNIGHT), false, "a promotion field on a knight move"},
    {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", word("a2", "a1", 0, BR & 0xFF), true, "Black promotes"},
    {"4k3/8/8/8/8/8/6b1/4K3 w - - 0 1", word("e1", "f2", 0), true, "the king may step into an attack; the search tests it"},
    {"4k3/8/8/8/3B4/8/5b2/4K3 w - - 0 1", word("d4", "f2", BB), true, "bishop takes"},
    {"4k3/8/8/8/3B4/4P3/5b2/4K3 w - - 0 1", word("d4", "f2", BB), false, "bishop through its own pawn"},
};

TEST(MovePossible, RememberedMoves) {
    // Set up anew by each case.
    static Position p;
    for (const PossibleCase& c : possibleCases) {
        setUpTestPosition(p, c.fen);
        // Failures print the word as a number, together with the description and the FEN.
        EXPECT_EQ(isMovePossible(p, c.move), c.possible) << c.what << ": " << c.fen << " move " << c.move;
    }
}

// Every word a square pair can make (with each promotion and the en-passant
// flag, for the squares holding a piece) passes exactly when the generator produces it, except that king
// steps into an attack and castling through one pass as well.
void agreeWithGenerator(Position& p, void*) {
    MoveList pseudo;
    generateMoves(p, pseudo, true);
    std::vector<Move> generated;
    for (int i = 0; i < pseudo.count; i++) generated.push_back(pseudo.entries[i].move);
    // Sorted so that each candidate word can be looked up with binary_search.
    std::sort(generated.begin(), generated.end());
    // Colour bits for the promotion codes, which must carry the mover's colour: 0 for White.
    int colour = p.sideToMove == WHITE ? 0 : BLACK_BIT;
    // 0 tests the plain word, each piece type tests one promotion word, and -1 tests the
    // en-passant word.
    const int extras[] = {0, QUEEN, ROOK, BISHOP, KNIGHT, KING, -1};
    for (int from = 0; from < 64; from++) {
        for (int to = 0; to < 64; to++) {
            for (int extra : extras) {
                // An empty from-square tests only its plain word: extra 0 comes first, and the
                // break skips the rest.
                if (extra && !p.board[from]) break;
                // The captured field names whatever stands on the target square, including
                // nothing.
                Move m = makeMoveWord(from, to, p.board[to]);
                if (extra > 0) m |= (Move)(extra | colour) << 20;
                // The en-passant word names an opponent pawn as the victim: PAWN when Black moves,
                // and PAWN | BLACK_BIT when White moves.
                if (extra < 0) m = makeMoveWord(from, to, colour ? PAWN : PAWN | BLACK_BIT) | EN_PASSANT_FLAG;
                bool isGenerated = std::binary_search(generated.begin(), generated.end(), m);
                bool king = (p.board[from] & 63) == KING;
                // King words that the generator does not produce are skipped, since isMovePossible
                // accepts king steps into attack and castling through one; every other word must
                // agree in both directions.
                if (isGenerated || !king) {
                    ASSERT_EQ(isMovePossible(p, m), isGenerated) << "move " << m << " from " << from << " to " << to;
                }
            }
        }
    }
}

// agreeWithGenerator ignores its pointer argument, so nullptr is passed.
TEST(MovePossible, AgreesWithTheGenerator) { walkRandomGames(5, 1, 24, agreeWithGenerator, nullptr); }

}  // namespace
