// The exact order of every generator, checked against a plain board-walking
// generator written from the rules of the move order: the search's ordering
// and the readers that take the first matching move depend on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "support/test_position.h"

namespace {

using Moves = std::vector<Move>;

// Maps a square name to its index, rank times eight plus file, so a1 is 0, h1 is 7 and h8 is 63;
// "e8" gives 7*8+4 = 60.
constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// File and rank are tested before an index is formed, so a step off the a- or h-file is rejected
// instead of wrapping onto the next rank.
bool onBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }

// An empty square, code 0, reports WHITE here, so callers check that the square is occupied first,
// as ownPiece does.
int colourOf(uint8_t code) { return code & BLACK_BIT ? BLACK : WHITE; }

bool ownPiece(const Position& p, int s, int us) { return p.board[s] && colourOf(p.board[s]) == us; }

// Each step is a {file, rank} offset; the order of the steps does not matter because reach returns
// a set.
const int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
const int kingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
const int diagonalSteps[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
const int straightSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The squares reached from s by the given steps, once (leapers) or sliding
// up to and including the first occupied square; as a set.
Bitboard reach(const Position& p, int s, const int (*steps)[2], int n, bool slide) {
    Bitboard set = 0;
    for (int d = 0; d < n; d++) {
        // Splitting s into file s&7 and rank s>>3 lets each ray stop at the board's edge through
        // onBoard instead of running onto the next rank.
        int f = (s & 7) + steps[d][0], r = (s >> 3) + steps[d][1];
        while (onBoard(f, r)) {
            set |= Bitboard(1) << (r * 8 + f);
            // The occupied square that ends a slide is added before the break, so own pieces are
            // in the set and callers mask them out with ~own or an enemy set; a rook on a1 with
            // any piece on a3 reaches a2 and a3 up the file.
            if (!slide || p.board[r * 8 + f]) break;
            f += steps[d][0];
            r += steps[d][1];
        }
    }
    return set;
}

// Yields the squares of a set in ascending index order; every reference list takes its target
// order from this.
std::vector<int> squaresOf(Bitboard set) {
    std::vector<int> out;
    for (int s = 0; s < 64; s++)
        if (set >> s & 1) out.push_back(s);
    return out;
}

// The pieces of colour c that attack s, found by walking the board.
Bitboard boardAttackers(const Position& p, int s, int c) {
    Bitboard set = 0;
    uint8_t colour = c == WHITE ? 0 : BLACK_BIT;
    // Works backward from s: a piece standing a knight-step from s attacks s, and likewise for the
    // other patterns. Each reach set from s is therefore filtered for pieces of colour c whose
    // code has any of the given type bits, so BISHOP | QUEEN matches either piece.
    auto pick = [&](Bitboard from, int types) {
        for (int a : squaresOf(from))
            if (p.board[a] && colourOf(p.board[a]) == c && (p.board[a] & types)) set |= Bitboard(1) << a;
    };
    pick(reach(p, s, knightSteps, 8, false), KNIGHT);
    pick(reach(p, s, kingSteps, 8, false), KING);
    pick(reach(p, s, diagonalSteps, 4, true), BISHOP | QUEEN);
    pick(reach(p, s, straightSteps, 4, true), ROOK | QUEEN);
    // A pawn of colour c that attacks s stands one rank behind it from c's side, on a neighbouring
    // file; for s = e4, white's attackers would stand on d3 or f3.
    int f = s & 7, r = s >> 3, pawnRank = c == WHITE ? r - 1 : r + 1;
    for (int df : {-1, 1})
        if (onBoard(f + df, pawnRank) && p.board[pawnRank * 8 + f + df] == (PAWN | colour))
            set |= Bitboard(1) << (pawnRank * 8 + f + df);
    return set;
}

bool attacked(const Position& p, int s, int byColour) { return boardAttackers(p, s, byColour) != 0; }

// Packs a move word: to in the low six bits, from times 64 in the next six, and the captured code
// from bit 12 up; e2 (12) to e4 (28) with no capture gives 12*64+28 = 796.
Move word(int from, int to, int captured) { return (Move)(captured * 4096 + from * 64 + to); }

// Appends one word per promotion piece in the order queen, rook, bishop, knight, with the piece
// code and the mover's colour shifted to bit 20; with all false, only the queen promotion is
// added.
void addPromotions(Moves& out, Move base, int us, bool all) {
    int colour = us == WHITE ? 0 : BLACK_BIT;
    for (int type : {QUEEN, ROOK, BISHOP, KNIGHT}) {
        out.push_back(base | (Move)(type | colour) << 20);
        if (!all) break;
    }
}

int lastRank(int us) { return us == WHITE ? 7 : 0; }

// Pawn captures towards the h-file, then towards the a-file.
void pawnCaptures(const Position& p, Moves& out, int us, bool allPromotions) {
    uint8_t pawn = us == WHITE ? PAWN : PAWN | BLACK_BIT;
    int ahead = us == WHITE ? 8 : -8;
    // The side loop is outermost, so every capture towards the higher file across the whole board
    // comes before any capture towards the lower file, each group in ascending from-square order.
    for (int side : {1, -1})
        for (int from = 0; from < 64; from++) {
            // ahead / 8 turns the index step of plus or minus 8 into a rank step of plus or minus
            // one.
            int f = from & 7, r = from >> 3, tr = r + ahead / 8;
            if (p.board[from] != pawn || !onBoard(f + side, tr)) continue;
            int to = tr * 8 + f + side;
            // Only an occupied square of the other colour is a target; en passant is generated
            // separately by enPassant.
            if (!p.board[to] || ownPiece(p, to, us)) continue;
            Move m = word(from, to, p.board[to]);
            // A capture onto the last rank keeps the captured code in the word and expands into
            // promotion words.
            if (tr == lastRank(us))
                addPromotions(out, m, us, allPromotions);
            else
                out.push_back(m);
        }
}

// Single pushes onto an empty square of the last rank, in ascending from-square order, as
// non-capturing promotion words.
void pushPromotions(const Position& p, Moves& out, int us, bool allPromotions) {
    uint8_t pawn = us == WHITE ? PAWN : PAWN | BLACK_BIT;
    int ahead = us == WHITE ? 8 : -8;
    for (int from = 0; from < 64; from++)
        if (p.board[from] == pawn && (from + ahead) >> 3 == lastRank(us) && !p.board[from + ahead])
            addPromotions(out, word(from, from + ahead, 0), us, allPromotions);
}

void enPassant(const Position& p, Moves& out, int us) {
    int ep = (int)p.epSquare;
    // An ep of 0 means there is no en-passant square; a1 can never be one.
    if (ep == 0) return;
    uint8_t pawn = us == WHITE ? PAWN : PAWN | BLACK_BIT;
    // The capturing pawn must stand on its fifth rank, index 4 for white and 3 for black, and the
    // ep square lies one rank ahead of it on a neighbouring file.
    int fifth = us == WHITE ? 4 : 3, ahead = us == WHITE ? 1 : -1;
    for (int from = 0; from < 64; from++) {
        if (p.board[from] != pawn || from >> 3 != fifth) continue;
        int f = from & 7;
        // For a given pawn at most one side can match the ep square. The captured code is the
        // other colour's pawn, pawn ^ BLACK_BIT, because the target square itself is empty.
        for (int side : {-1, 1})
            if (onBoard(f + side, fifth + ahead) && (fifth + ahead) * 8 + f + side == ep)
                out.push_back(word(from, ep, pawn ^ BLACK_BIT) | EN_PASSANT_FLAG);
    }
}

// Appends one move per target in ascending order, taking the captured code from the board, so a
// move to an empty square carries 0.
void targets(const Position& p, Moves& out, int from, Bitboard set) {
    for (int to : squaresOf(set)) out.push_back(word(from, to, p.board[to]));
}

// Builds the expected order: pawn captures, push promotions, other pushes, en passant, then
// knights, bishops, rooks and queens, each by ascending from-square, then castling and finally
// king steps. Castling and king steps are attack-tested here even when pseudoOnly returns the list
// before the legality pass.
Moves referenceMoves(Position& p, bool pseudoOnly) {
    int us = p.sideToMove, them = 1 - us;
    uint8_t colour = us == WHITE ? 0 : BLACK_BIT;
    Bitboard own = 0;
    for (int s = 0; s < 64; s++)
        if (ownPiece(p, s, us)) own |= Bitboard(1) << s;
    Moves out;
    pawnCaptures(p, out, us, true);
    pushPromotions(p, out, us, true);
    int ahead = us == WHITE ? 8 : -8, home = us == WHITE ? 1 : 6;
    for (int from = 0; from < 64; from++) {
        // Pushes onto the last rank were already added by pushPromotions, and a blocked pawn gets
        // neither push.
        if (p.board[from] != (PAWN | colour) || (from + ahead) >> 3 == lastRank(us) || p.board[from + ahead]) continue;
        // For each pawn, the double step from the home rank, which needs both squares empty, is
        // listed before its single step.
        if (from >> 3 == home && !p.board[from + 2 * ahead]) out.push_back(word(from, from + 2 * ahead, 0));
        out.push_back(word(from, from + ahead, 0));
    }
    enPassant(p, out, us);
    // Pieces are walked by type first and by square second: all knights come before any bishop,
    // and so on.
    for (int type : {KNIGHT, BISHOP, ROOK, QUEEN})
        for (int from = 0; from < 64; from++) {
            if (p.board[from] != (type | colour)) continue;
            Bitboard set = 0;
            if (type == KNIGHT) set = reach(p, from, knightSteps, 8, false);
            // Types are bit flags, so a queen takes both the diagonal and the straight rays.
            if (type & (BISHOP | QUEEN)) set |= reach(p, from, diagonalSteps, 4, true);
            if (type & (ROOK | QUEEN)) set |= reach(p, from, straightSteps, 4, true);
            targets(p, out, from, set & ~own);
        }
    // e is the king's home square, e1 = 4 or e8 = 60.
    int e = us == WHITE ? sq("e1") : sq("e8");
    uint32_t castled = us == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
    uint32_t kingSide = us == WHITE ? WHITE_KINGSIDE : BLACK_KINGSIDE;
    uint32_t queenSide = us == WHITE ? WHITE_QUEENSIDE : BLACK_QUEENSIDE;
    // Once the castled bit is set, neither castling is listed, whatever the right bits say.
    if (!(p.castling & castled)) {
        // Kingside castling needs f and g empty and e, f and g unattacked. Queenside castling
        // below needs d, c and b empty but tests only e, d and c for attacks, so an attacked b
        // square does not stop it.
        if ((p.castling & kingSide) && !p.board[e + 1] && !p.board[e + 2] && !attacked(p, e, them) &&
            !attacked(p, e + 1, them) && !attacked(p, e + 2, them))
            out.push_back(word(e, e + 2, 0));
        if ((p.castling & queenSide) && !p.board[e - 1] && !p.board[e - 2] && !p.board[e - 3] &&
            !attacked(p, e, them) && !attacked(p, e - 1, them) && !attacked(p, e - 2, them))
            out.push_back(word(e, e - 2, 0));
    }
    // The attack test here sees the board with the king still on k; the legality pass below
    // repeats it after makeMove, on the king's new square.
    int k = p.kingSquare[us];
    for (int to : squaresOf(reach(p, k, kingSteps, 8, false) & ~own))
        if (!attacked(p, to, them)) out.push_back(word(k, to, p.board[to]));
    if (pseudoOnly) return out;
    // An illegal move is replaced by the last move and i stays where it is, so the moved-in move
    // is tested next. From [a, b, c, d] with a illegal, the list becomes [d, b, c], and the
    // generator under test must reorder its list the same way.
    for (size_t i = 0; i < out.size();) {
        uint32_t undo = makeMove(p, out[i]);
        // kingSquare is read after makeMove, so a king move is tested on the square the king moved
        // to.
        bool illegal = attacked(p, p.kingSquare[us], them);
        unmakeMove(p, out[i], undo);
        if (illegal) {
            out[i] = out.back();
            out.pop_back();
        } else {
            i++;
        }
    }
    return out;
}

// Expected captures: en passant first, then pawn captures and push promotions with the queen
// promotion only, then the captures of each own piece in ascending square order. Pieces are
// interleaved by square here, not grouped by type as in referenceMoves.
Moves referenceCaptures(const Position& p) {
    int us = p.sideToMove, them = 1 - us;
    Moves out;
    enPassant(p, out, us);
    pawnCaptures(p, out, us, false);
    pushPromotions(p, out, us, false);
    for (int from = 0; from < 64; from++) {
        if (!ownPiece(p, from, us)) continue;
        // Keeps the low six bits of the code, which hold the type compared below.
        int type = p.board[from] & 63;
        Bitboard enemy = 0;
        for (int s = 0; s < 64; s++)
            if (p.board[s] && !ownPiece(p, s, us)) enemy |= Bitboard(1) << s;
        if (type == KNIGHT) targets(p, out, from, reach(p, from, knightSteps, 8, false) & enemy);
        if (type & (BISHOP | QUEEN)) targets(p, out, from, reach(p, from, diagonalSteps, 4, true) & enemy);
        if (type & (ROOK | QUEEN)) targets(p, out, from, reach(p, from, straightSteps, 4, true) & enemy);
        // The king captures only pieces that no enemy piece defends.
        if (type == KING)
            for (int to : squaresOf(reach(p, from, kingSteps, 8, false) & enemy))
                if (!attacked(p, to, them)) out.push_back(word(from, to, p.board[to]));
    }
    return out;
}

// The kind of line that joins two squares: 1 rank, 2 file, 3 and 4 the two
// diagonals, 0 none.
int kindOfLine(int a, int b) {
    // Equal squares give 1. For e1 and h4, df = 3 and dr = 3, so the kind is 3; e1 and f3 lie on
    // no common line and give 0.
    int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
    if (dr == 0) return 1;
    if (df == 0) return 2;
    if (dr == df) return 3;
    if (dr == -df) return 4;
    return 0;
}

// King steps out of check; the checker's square only when it may be taken
// here, and for any checker but a pawn no step along the checking line.
void kingEscapes(const Position& p, Moves& out, int c, bool takeChecker) {
    int us = p.sideToMove, them = 1 - us, k = p.kingSquare[us];
    // The board walk below still has the king on k, where it blocks the checker's ray, so a step
    // away along that ray would look unattacked; lineTest is what removes those steps.
    bool lineTest = (p.board[c] & 63) != PAWN;
    for (int t : squaresOf(reach(p, k, kingSteps, 8, false))) {
        if (ownPiece(p, t, us)) continue;
        if (t == c) {
            if (!takeChecker) continue;
        } else if (lineTest && kindOfLine(t, k) == kindOfLine(t, c)) {
            continue;
        }
        if (!boardAttackers(p, t, them)) out.push_back(word(k, t, p.board[t]));
    }
}

// Expected order for a single check from c: king steps that do not take the checker, then captures
// of the checker by each attacker in ascending square order, then, for each square between king
// and checker in ascending order, the piece moves, the single push and the double push onto it.
Moves referenceEvasions(const Position& p, int c) {
    int us = p.sideToMove, them = 1 - us, k = p.kingSquare[us];
    uint8_t colour = us == WHITE ? 0 : BLACK_BIT;
    Moves out;
    kingEscapes(p, out, c, false);
    for (int a : squaresOf(boardAttackers(p, c, us))) {
        int type = p.board[a] & 63;
        // The king may take the checker only when no enemy piece defends c.
        if (type == KING && boardAttackers(p, c, them)) continue;
        // A pawn that takes the checker on the last rank expands into all four promotions.
        if (type == PAWN && c >> 3 == lastRank(us))
            addPromotions(out, word(a, c, p.board[c]), us, true);
        else
            out.push_back(word(a, c, p.board[c]));
    }
    int checker = p.board[c] & 63;
    // A pawn or knight check has no squares between checker and king to block.
    if (checker == PAWN || checker == KNIGHT) return out;
    if (kindOfLine(k, c) == 0) return out;
    // The squares between king and checker, walked from the king, visited
    // in ascending order.
    int df = ((c & 7) > (k & 7)) - ((c & 7) < (k & 7)), dr = ((c >> 3) > (k >> 3)) - ((c >> 3) < (k >> 3));
    std::vector<int> between;
    for (int s = k + dr * 8 + df; s != c; s += dr * 8 + df) between.push_back(s);
    // Sorting keeps the order ascending even when the walk from the king runs towards lower
    // squares.
    std::sort(between.begin(), between.end());
    for (int b : between) {
        // The attackers of an empty square are the pieces that can move onto it. Pawns are left
        // out because their attacks are captures and their pushes are added below; the king is
        // left out because it cannot block.
        for (int a : squaresOf(boardAttackers(p, b, us)))
            if ((p.board[a] & 63) != PAWN && (p.board[a] & 63) != KING) out.push_back(word(a, b, 0));
        int r = b >> 3, behind = us == WHITE ? b - 8 : b + 8;
        // behind is one rank back towards our side; the rank bound keeps it on rank 2 or above for
        // white and on rank 7 or below for black.
        if ((us == WHITE ? r >= 2 : r <= 5) && p.board[behind] == (PAWN | colour)) {
            // A blocking push onto the last rank is added as all four promotions.
            if (r == lastRank(us))
                addPromotions(out, word(behind, b, 0), us, true);
            else
                out.push_back(word(behind, b, 0));
        }
        int twoBehind = us == WHITE ? b - 16 : b + 16;
        // A double push can block only on rank 4 for white or rank 5 for black, with the square in
        // between empty and the pawn two ranks back on its home rank.
        if (r == (us == WHITE ? 3 : 4) && !p.board[behind] && p.board[twoBehind] == (PAWN | colour))
            out.push_back(word(twoBehind, b, 0));
    }
    return out;
}

// The moves of list, which is emptied for the next call.
Moves listed(MoveList& list) {
    Moves out;
    for (int i = 0; i < list.count; i++) out.push_back(list.entries[i].move);
    list.count = 0;
    return out;
}

// Marks every entry's score with its index.
void markScores(MoveList& list) {
    for (int i = 0; i < MAX_MOVES_PER_CALL; i++) list.entries[i].score = i;
}

// Counts gathered over every position checked, which the tests read to confirm that enough
// positions and checks were reached.
struct OrderStats {
    int positions = 0, evasions = 0, doubleChecks = 0;
};

void checkOrder(Position& p, void* context) {
    // context is the OrderStats passed in by the random walk or by the hand-picked test.
    OrderStats& stats = *(OrderStats*)context;
    stats.positions++;
    // The scores belong to the move ordering: the generators write the
    // move words only.
    static MoveList list;
    // The list is static, so its scores survive from call to call; markScores first sets each
    // score to its index, so any score a generator writes shows up as a mismatch.
    markScores(list);
    generateMoves(p, list, true);
    for (int i = 0; i < list.count; i++) ASSERT_EQ(list.entries[i].score, i);
    // true asks for the pseudo-legal list and false, below, for the legal one, matching
    // referenceMoves' pseudoOnly; listed also sets count back to 0 before the next generator call.
    ASSERT_EQ(listed(list), referenceMoves(p, true));
    generateMoves(p, list, false);
    ASSERT_EQ(listed(list), referenceMoves(p, false));
    markScores(list);
    generateCaptures(p, list);
    for (int i = 0; i < list.count; i++) ASSERT_EQ(list.entries[i].score, i);
    ASSERT_EQ(listed(list), referenceCaptures(p));

    int us = p.sideToMove;
    // The checkers are found by the board walk, independent of the engine's attack code.
    Bitboard checkers = boardAttackers(p, p.kingSquare[us], 1 - us);
    if (checkers) {
        stats.evasions++;
        Moves expected;
        // One checker gets the full evasion list. Two checkers leave only king steps; the checker
        // at bitScan's square may be taken, and the line test is made against that checker only.
        if (popCount(checkers) == 1) {
            generateEvasions(p, list, checkers);
            expected = referenceEvasions(p, bitScan(checkers));
        } else {
            stats.doubleChecks++;
            generateKingEvasions(p, list, checkers);
            kingEscapes(p, expected, bitScan(checkers), true);
        }
        ASSERT_EQ(listed(list), expected);
    }
}

TEST(GenerationOrder, EveryGeneratorOverRandomGames) {
    OrderStats stats;
    // checkOrder runs on every visited position; the counts below confirm that the walk reached
    // enough positions and checks.
    walkRandomGames(23, 8, 80, checkOrder, &stats);
    EXPECT_GT(stats.positions, 4000);
    // Double checks are rare in random play; the hand-picked positions
    // below cover them.
    EXPECT_GT(stats.evasions, 200);
}

// Checks the random games reach rarely: double checks whose lowest checker
// is a pawn or a knight, blocks by single and double pushes of both colours,
// promotions that capture or block, a king that may not take a defended
// checker, and castling beside an attacked square.
TEST(GenerationOrder, HandPickedChecks) {
    // FEN strings, each run once through checkOrder.
    const char* const positions[] = {
        "4r1k1/8/8/3p4/4K3/8/8/8 w - - 0 1",
        "4r1k1/8/8/8/8/3n4/8/4K3 w - - 0 1",
        "4k3/8/3N4/8/8/8/8/4R1K1 b - - 0 1",
        "8/2p5/1p6/k6R/8/8/8/4K3 b - - 0 1",
        "4k3/8/8/8/K6r/4P3/2P5/8 w - - 0 1",
        "8/8/8/8/8/3b4/1p3p2/R3k3 b - - 0 1",
        "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/2N2b2/4q3/4K3 w - - 0 1",
        "r3k2r/8/8/8/8/8/5p2/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/1b6/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/3P4/8/8/8/8/8/R3K2R b KQkq - 0 1",
        "8/8/8/2k5/3Pp3/8/8/4K2B b - d3 0 1",
    };
    OrderStats stats;
    static Position p;
    for (const char* text : positions) {
        setUpTestPosition(p, text);
        // Labels any failure with the position's FEN.
        SCOPED_TRACE(text);
        checkOrder(p, &stats);
    }
    // At least three of these positions must be double checks.
    EXPECT_GE(stats.doubleChecks, 3);
}

}  // namespace
