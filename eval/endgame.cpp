#include "eval/endgame.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "engine/makemove.h"
#include "engine/positioncheck.h"
#include "eval/endgamelists.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"
#include "eval/pawnending.h"
#include "eval/pawns.h"
#include "eval/rookending.h"
#include "eval/threats.h"

namespace {

// Lazy exits: material outside the window by this much, and the score
// before the piece terms by this much.
constexpr int LAZY_MARGIN = 600;
constexpr int PARTIAL_LAZY_MARGIN = 90;

// Two connected passed pawns whose ranks (from their own side) add up to
// this much outrun a lone rook whose king is at least this far away.
constexpr int PAWNS_OUTRUN_ROOK = 700;
constexpr int OUTRUNNING_RANKS = 10;
constexpr int OUTRUN_KING_DISTANCE = 3;

// Material: more minor pieces and fewer pawns with the heavy pieces equal;
// the bishop pair; pawns against none.
constexpr int MINOR_IMBALANCE = 60;
constexpr int BISHOP_PAIR = 20;
constexpr int PAWNS_AGAINST_NONE = 200;

// Knight and pawn against the bare king, when the enemy king is nearer the
// pawn: the knight behind its pawn helps.
constexpr int KNIGHT_BEHIND_PAWN = 200;

// The bare king driven to a corner: per step of the weighted distances,
// the bare king's distance to its corner weighing three times.
constexpr int MATING_DRIVE_STEP = 10;
constexpr int CORNER_DISTANCE_WEIGHT = 3;

// Pawns: doubled, isolated, passed (base and per rank), and per rank for a
// passed pawn beyond its fourth rank that its own king escorts (double
// without rooks and queens).
constexpr int DOUBLED_PAWN = 12;
constexpr int ISOLATED_PAWN = 15;
constexpr int PASSED_BASE = 5;
constexpr int PASSED_PER_RANK = 7;
constexpr int ESCORTED_PER_RANK = 20;
constexpr int ESCORTED_PER_RANK_NO_HEAVY = 40;
// A doubled pawn blocked by an enemy pawn against the bishop, more when the
// pawn in front is fixed on the other colour from the bishop.
constexpr int BLOCKED_DOUBLED_PAWN = 20;
constexpr int FIXED_DOUBLED_PAWN = 45;

// A rook ending with the pawns on one side is drawn when the side without
// pawns is less than this much behind.
constexpr int ROOK_ONE_WING_DRAW = 80;

// Opposite-coloured bishops: the share of the score given up, larger with
// nothing but bishops and pawns, and its cap.
constexpr int OPPOSITE_BISHOPS_PERCENT = 35;
constexpr int PURE_OPPOSITE_BISHOPS_PERCENT = 80;
constexpr int OPPOSITE_BISHOPS_CAP = 150;

// Piece terms: per pawn on the board for knights (double) and bishops; one
// wing empty or both with pawns; per capture in reach and per pressable
// target; touching loose or pressable pieces; per piece on the board for
// rooks; a rook behind a passed pawn, on its eighth rank in front of its
// own passer, on the seventh with two rooks; with many pawns, per square on
// its file, an open or half-open file and per file of distance to the enemy
// king when only rooks are left.
constexpr int WING_PAWNS = 8;
constexpr int PIECE_CAPTURE = 2;
constexpr int PRESSED_TARGET = 4;
constexpr int PRESSURE = 4;
constexpr int ROOK_PER_PIECE = 2;
constexpr int ROOK_BEHIND_PASSER = 25;
constexpr int ROOK_IN_FRONT_OF_PASSER = 30;
constexpr int ROOK_SEVENTH_PAIR = 10;
constexpr int MANY_PAWNS = 9;
constexpr int ROOK_FILE_SQUARE = 2;
constexpr int OPEN_FILE = 24;
constexpr int OPEN_FILE_KING_DISTANCE = 8;
constexpr int HALF_OPEN_FILE_TARGET = 10;
constexpr int HALF_OPEN_FILE = 5;
constexpr int COLOUR_COMPLEX_CAP = 7;

// Kings: the king table counts KING_TABLE_SCALE / (pieces + 5) + 1 times,
// twice up to five pieces on the board; a king on the enemy's side next to
// its own pawns.
constexpr int KING_TABLE_SCALE = 10;
constexpr int ADVANCED_KING = 50;

constexpr Bitboard darkSquares = 0xAA55AA55AA55AA55ull;
constexpr Bitboard fileASquares = 0x0101010101010101ull;
constexpr Bitboard fileHSquares = fileASquares << 7;
constexpr Bitboard queenWing = fileASquares * 7;          // files a to c
constexpr Bitboard kingWing = fileASquares * 0xE0;        // files f to h
constexpr Bitboard boardEdge = 0xFF000000000000FFull | fileASquares | fileHSquares;

inline bool has(Bitboard set, int sq) { return (set & squareBit(sq)) != 0; }
inline bool isDark(int sq) { return has(darkSquares, sq); }

// Ranks strictly above or below rank index r, all files.
inline Bitboard ranksAbove(int r) { return r >= 7 ? 0 : ~Bitboard(0) << (8 * (r + 1)); }
inline Bitboard ranksBelow(int r) { return r <= 0 ? 0 : (Bitboard(1) << (8 * r)) - 1; }

// A pawn of this colour on sq with no enemy pawn ahead on its own or the
// neighbouring files.
inline bool isPassed(const Position& p, int colour, int sq) {
    if (colour == WHITE) return !((rayNorth[sq] | adjacentFilesNorth[sq]) & p.pawns[BLACK]);
    return !((raySouth[sq] | adjacentFilesSouth[sq]) & p.pawns[WHITE]);
}

// Kings are read through a mask: an edited board without a king must not
// index outside the tables.
inline int kingOf(const Position& p, int colour) { return p.kingSquare[colour] & 63; }

// The lists with the counts the evaluator asks for: pieces per side (the
// Position's pieceCount, kings and pawns included), both sides' pieces (n)
// and the pawns on the board (P).
struct Lists : EndgamePieceLists {
    int pieces[2];
    int all;
    int pawnTotal;
};

void buildLists(const Position& p, Lists& l) {
    buildEndgamePieceLists(p, l);
    l.pieces[WHITE] = p.pieceCount[WHITE];
    l.pieces[BLACK] = p.pieceCount[BLACK];
    l.all = l.pieces[WHITE] + l.pieces[BLACK];
    l.pawnTotal = l.pawns[WHITE].count + l.pawns[BLACK].count;
}

int minors(const EndgamePieceLists& l, int colour) { return l.knights[colour].count + l.bishops[colour].count; }

// Two advanced connected passed pawns of `side` against the lone rook of the
// other side, whose king is too far from their promotion squares.
inline bool pawnsOutrunRook(const Position& p, const Lists& l, int side) {
    int other = side ^ 1;
    if (l.rooks[other].count != 1 || l.queens[other].count || minors(l, other)) return false;
    if (l.queens[side].count || l.rooks[side].count || minors(l, side)) return false;
    // The side's most advanced pawn of each file, when it stands on its own
    // half of the board's far side (ranks 5 to 8 for White); -1 otherwise.
    int front[8];
    for (int f = 0; f < 8; f++) {
        Bitboard b = p.pawns[side] & fileMask[f];
        front[f] = -1;
        if (!b) continue;
        int sq = side == WHITE ? 63 - std::countl_zero(b) : bitScan(b);
        if (side == WHITE ? rankOf(sq) >= 4 : rankOf(sq) <= 3) front[f] = sq;
    }
    auto advancement = [side](int sq) { return side == WHITE ? rankOf(sq) : 7 - rankOf(sq); };
    auto ahead = [side](int sq) { return side == WHITE ? ranksAbove(rankOf(sq)) : ranksBelow(rankOf(sq)); };
    for (int f = 0; f < 7; f++) {
        int a = front[f], b = front[f + 1];
        if (a < 0 || b < 0 || advancement(a) + advancement(b) < OUTRUNNING_RANKS) continue;
        Bitboard files = 0;
        for (int g = std::max(0, f - 1); g <= std::min(7, f + 2); g++) files |= fileMask[g];
        if (files & (ahead(a) | ahead(b)) & p.pawns[other]) continue;
        int promotionRank = side == WHITE ? 56 : 0;
        int k = kingOf(p, other);
        return kingDistance(k, promotionRank + f) >= OUTRUN_KING_DISTANCE ||
               kingDistance(k, promotionRank + f + 1) >= OUTRUN_KING_DISTANCE;
    }
    return false;
}

// Knight and pawn against the bare king. Sets `draw` for the blocked
// rook-pawn corner, else returns the knight's term in White's view.
int knightPawnTerm(const Position& p, const Lists& l, bool& draw) {
    draw = false;
    int wk = kingOf(p, WHITE), bk = kingOf(p, BLACK);
    bool blackToMove = p.sideToMove == BLACK;
    if (l.pieces[WHITE] == 3 && l.knights[WHITE].count == 1 && l.pawns[WHITE].count == 1) {
        int pawn = l.pawns[WHITE].square[0], knight = l.knights[WHITE].square[0];
        if (kingDistance(bk, pawn) < kingDistance(wk, pawn) && (knightAttacks[knight] & p.pawns[WHITE]))
            return rankOf(knight) < rankOf(pawn) ? KNIGHT_BEHIND_PAWN : -KNIGHT_BEHIND_PAWN;
        if (rankOf(pawn) == 6 && wk == pawn + 8 && (wk == Sq::a8 || wk == Sq::h8) && rankOf(bk) >= 6 &&
            kingDistance(bk, wk) == 2 && (isDark(bk) == isDark(knight)) != blackToMove)
            draw = true;
        return 0;
    }
    if (l.pieces[BLACK] == 3 && l.knights[BLACK].count == 1 && l.pawns[BLACK].count == 1) {
        int pawn = l.pawns[BLACK].square[0], knight = l.knights[BLACK].square[0];
        // Kept apart from White's half: a black knight on its pawn's own rank
        // counts as behind the pawn, a white one does not.
        if (kingDistance(wk, pawn) < kingDistance(bk, pawn) && (knightAttacks[knight] & p.pawns[BLACK]))
            return rankOf(knight) <= rankOf(pawn) ? KNIGHT_BEHIND_PAWN : -KNIGHT_BEHIND_PAWN;
        if (rankOf(pawn) == 1 && bk == pawn - 8 && (bk == Sq::a1 || bk == Sq::h1) && rankOf(wk) <= 1 &&
            kingDistance(wk, bk) == 2 && (isDark(wk) == isDark(knight)) == blackToMove)
            draw = true;
    }
    return 0;
}

// A bishop that does not control the promotion square of its rook pawns,
// with the defending king nearer to that square: a draw.
bool wrongBishopDraw(const Position& p, const Lists& l, int side) {
    int other = side ^ 1;
    if (l.bishops[side].count != 1 || l.queens[side].count || l.rooks[side].count ||
        l.knights[side].count || l.pawns[side].count == 0)
        return false;
    Bitboard pawns = p.pawns[side];
    int file;
    if (!(pawns & ~fileASquares))
        file = 0;
    else if (!(pawns & ~fileHSquares))
        file = 7;
    else
        return false;
    bool defenderBare = l.pieces[other] == 1;
    bool defenderOnePawn = l.pieces[other] == 2 && l.pawns[other].count == 1 &&
                           (side == WHITE ? l.pawns[other].square[0] >= 32 : l.pawns[other].square[0] < 32);
    if (!defenderBare && !defenderOnePawn) return false;
    int promotion = side == WHITE ? 56 + file : file;
    if (isDark(l.bishops[side].square[0]) == isDark(promotion)) return false;
    int defender = kingOf(p, other);
    int d = kingDistance(defender, promotion);
    return d < kingDistance(kingOf(p, side), promotion) && d < kingDistance(l.pawns[side].square[0], promotion);
}

struct PawnTerms {
    int total;
    int whiteDoubled;  // the last white pawn in list order with a white pawn behind it, -1 if none
    int blackDoubled;
};

// One side's pawns in its own favour, in list order; doubled receives the
// last of them with a pawn of its own behind it, -1 if none.
template <int US>
int sidePawnTerms(const Position& p, const Lists& l, int& doubled) {
    constexpr int THEM = US ^ 1;
    const Bitboard* ahead = US == WHITE ? rayNorth : raySouth;
    const Bitboard* behind = US == WHITE ? raySouth : rayNorth;
    const Bitboard own = p.pawns[US], enemy = p.pawns[THEM];
    const int ourKing = kingOf(p, US), theirKing = kingOf(p, THEM);
    const int perRank = (p.rooks[WHITE] | p.rooks[BLACK] | p.queens[WHITE] | p.queens[BLACK])
                            ? ESCORTED_PER_RANK
                            : ESCORTED_PER_RANK_NO_HEAVY;
    int total = 0;
    for (int i = 0; i < l.pawns[US].count; i++) {
        int q = l.pawns[US].square[i];
        int r = US == WHITE ? rankOf(q) : 7 - rankOf(q);
        int v = passedPawnBase[r];
        if (ahead[q] & enemy) v /= 2;
        if (behind[q] & own) {
            v -= DOUBLED_PAWN;
            doubled = q;
        }
        if (!(adjacentFiles[fileOf(q)] & own)) v -= ISOLATED_PAWN;
        if (isPassed(p, US, q)) {
            v += PASSED_BASE + PASSED_PER_RANK * r;
            int promotion = US == WHITE ? 56 + fileOf(q) : fileOf(q);
            if (r > 3 && pieceDistance[ourKing][promotion] <= pieceDistance[theirKing][promotion]) v += r * perRank;
        }
        total += v;
    }
    return total;
}

PawnTerms pawnTerms(const Position& p, const Lists& l) {
    PawnTerms t{0, -1, -1};
    t.total = sidePawnTerms<WHITE>(p, l, t.whiteDoubled) - sidePawnTerms<BLACK>(p, l, t.blackDoubled);
    return t;
}

// A doubled pawn blocked by an enemy pawn, weighed against the bishop. Not
// one body for both colours: White's case asks for its exact material (one
// bishop against one knight), Black's stands for every other material.
int doubledPawnTerm(const Position& p, const Lists& l, const PawnTerms& t) {
    if (p.rooks[WHITE] | p.rooks[BLACK] | p.queens[WHITE] | p.queens[BLACK]) return 0;
    if (l.bishops[WHITE].count == 1 && l.knights[BLACK].count == 1) {
        int q = t.whiteDoubled;
        if (q < 0 || !(rayNorth[q] & p.pawns[BLACK])) return 0;
        if (has(p.pawns[BLACK], q + 8) && !(adjacentFilesSouth[q] & p.pawns[WHITE]) &&
            isDark(l.bishops[WHITE].square[0]) != isDark(q))
            return -FIXED_DOUBLED_PAWN;
        return -BLOCKED_DOUBLED_PAWN;
    }
    int q = t.blackDoubled;
    if (q < 0 || !(raySouth[q] & p.pawns[WHITE])) return 0;
    // Black's bishop may be missing here; without one the colour test fails.
    if (has(p.pawns[WHITE], q - 8) && !(adjacentFilesNorth[q] & p.pawns[BLACK]) && l.bishops[BLACK].count > 0 &&
        isDark(l.bishops[BLACK].square[0]) != isDark(q))
        return FIXED_DOUBLED_PAWN;
    return BLOCKED_DOUBLED_PAWN;
}

// The pieces of one side in its own favour; the colour complex of the
// bishops is added separately, with one sign for both colours.
int sidePieceTerms(const Position& p, const EvalState& es, const Lists& l, int us, int passedPawn) {
    const int them = us ^ 1;
    Bitboard own = us == WHITE ? p.whitePieces : p.blackPieces;
    Bitboard enemy = us == WHITE ? p.blackPieces : p.whitePieces;
    Bitboard enemyAll = es.allAttackMap[them], enemyPawnAttacks = es.pawnAttackMap[them];
    Bitboard pressable = (enemy & ~es.pawnAttackMap[them]) | p.rooks[them] | p.queens[them] | p.kings[them];
    Bitboard loose = (enemy & ~es.allAttackMap[them]) | p.kings[them];
    Bitboard allPawns = p.pawns[WHITE] | p.pawns[BLACK];
    bool bothWings = (allPawns & queenWing) && (allPawns & kingWing);
    int n = l.all, pawnCount = l.pawnTotal;
    auto relativeRank = [us](int sq) { return us == WHITE ? rankOf(sq) : 7 - rankOf(sq); };
    int total = 0;

    for (int i = 0; i < l.knights[us].count; i++) {
        int q = l.knights[us].square[i];
        Bitboard mob = es.attacks[q] & ~own;
        total += 2 * pawnCount + (bothWings ? -WING_PAWNS : WING_PAWNS) + knightSquareTable[us][q] +
                 popCount(mob & ~enemyAll) + 2 * popCount(mob & ~enemyPawnAttacks) +
                 PIECE_CAPTURE * popCount(es.attacks[q] & enemy) + PRESSED_TARGET * popCount(es.attacks[q] & pressable);
    }
    for (int i = 0; i < l.bishops[us].count; i++) {
        int q = l.bishops[us].square[i];
        Bitboard mob = es.attacks[q] & ~own;
        total += pawnCount + (bothWings ? WING_PAWNS : -WING_PAWNS) + bishopSquareTable[us][q] +
                 popCount(mob & ~enemyAll) + minorMobility[popCount(mob & ~enemyPawnAttacks)] + 2 * popCount(mob) +
                 ((mob & pressable) ? PRESSURE : 0);
    }
    Bitboard queensAndMinors = p.queens[WHITE] | p.queens[BLACK] | p.bishops[WHITE] | p.bishops[BLACK] |
                               p.knights[WHITE] | p.knights[BLACK];
    for (int i = 0; i < l.rooks[us].count; i++) {
        int q = l.rooks[us].square[i], f = fileOf(q);
        Bitboard mob = es.attacks[q] & ~own;
        int v = popCount(mob) + 2 * rookMobility[popCount(mob & ~(es.minorAttackMap[them] | enemyPawnAttacks))] -
                ROOK_PER_PIECE * n + ((mob & loose) ? PRESSURE : 0);
        if (passedPawn >= 0 && fileOf(passedPawn) == f) {
            if (has(p.pawns[us], passedPawn)) {
                if (relativeRank(q) < relativeRank(passedPawn) && isPassed(p, us, passedPawn))
                    v += ROOK_BEHIND_PASSER;
                else if (relativeRank(q) == 7 && relativeRank(passedPawn) >= 6)
                    v -= ROOK_IN_FRONT_OF_PASSER;
            } else if (relativeRank(passedPawn) < relativeRank(q) && isPassed(p, them, passedPawn)) {
                v += ROOK_BEHIND_PASSER;
            }
        }
        if (relativeRank(q) == 6 && l.rooks[us].count >= 2) v += ROOK_SEVENTH_PAIR;
        if (pawnCount > MANY_PAWNS) {
            v += ROOK_FILE_SQUARE * popCount(mob & fileMask[f]);
            if (!(p.pawns[us] & fileMask[f])) {
                if (!(p.pawns[them] & fileMask[f])) {
                    v += OPEN_FILE;
                    if (!queensAndMinors) v += OPEN_FILE_KING_DISTANCE * std::abs(f - fileOf(kingOf(p, them)));
                } else {
                    bool target = es.attacks[q] & p.pawns[them] & ~es.pawnAttackMap[them];
                    v += target ? HALF_OPEN_FILE_TARGET : HALF_OPEN_FILE;
                }
            }
        }
        total += v;
    }
    for (int i = 0; i < l.queens[us].count; i++) {
        int q = l.queens[us].square[i];
        Bitboard mob = es.attacks[q] & ~own;
        Bitboard guarded = es.rookAttackMap[them] | es.minorAttackMap[them] | enemyPawnAttacks;
        total += popCount(mob) + queenMobility[popCount(mob & ~guarded)] + ((mob & loose) ? PRESSURE : 0);
    }
    return total;
}

int piecesOfBoth(const Position& p, const EvalState& es, const Lists& l, int blockedPawnColour, int passedPawnSquare) {
    int e = sidePieceTerms(p, es, l, WHITE, passedPawnSquare) - sidePieceTerms(p, es, l, BLACK, passedPawnSquare);
    if (blockedPawnColour != 0) {
        for (Bitboard b = p.bishops[WHITE] | p.bishops[BLACK]; b; b &= b - 1)
            e += std::clamp(squareColourSign[bitScan(b)] * blockedPawnColour, -COLOUR_COMPLEX_CAP, COLOUR_COMPLEX_CAP);
    }
    return e;
}

}  // namespace

int matingDriveTerm(const Position& p) {
    int bareSide = p.pieceCount[BLACK] == 1 ? BLACK : WHITE;
    int bare = kingOf(p, bareSide), strong = kingOf(p, bareSide ^ 1);
    static const int corners[4] = {Sq::a1, Sq::h1, Sq::h8, Sq::a8};
    static const int targets[4] = {Sq::c3, Sq::f3, Sq::f6, Sq::c6};
    int nearest = 0;
    for (int i = 1; i < 4; i++)
        if (pieceDistance[bare][corners[i]] < pieceDistance[bare][corners[nearest]]) nearest = i;
    int v = pieceDistance[strong][targets[nearest]] + CORNER_DISTANCE_WEIGHT * pieceDistance[bare][corners[nearest]];
    return bareSide == BLACK ? -MATING_DRIVE_STEP * v : MATING_DRIVE_STEP * v;
}

int endgamePawnTerms(const Position& p) {
    Lists lists;
    buildLists(p, lists);
    return pawnTerms(p, lists).total;
}

int endgamePieceTerms(const Position& p, const EvalState& es, int blockedPawnColour, int passedPawnSquare) {
    Lists lists;
    buildLists(p, lists);
    return piecesOfBoth(p, es, lists, blockedPawnColour, passedPawnSquare);
}

int endgameKingTerms(const Position& p) {
    int wk = kingOf(p, WHITE), bk = kingOf(p, BLACK);
    int w = KING_TABLE_SCALE / (p.pieceCount[WHITE] + p.pieceCount[BLACK] + 5) + 1;
    int e = w * endgameKingTable[wk] - w * endgameKingTable[bk];
    if (rankOf(wk) >= 6 && (kingBox[wk] & p.pawns[WHITE])) e += ADVANCED_KING;
    if (rankOf(bk) <= 1 && (kingBox[bk] & p.pawns[BLACK])) e -= ADVANCED_KING;
    return e;
}

int leadingPassedPawn(const Position& p, const EvalState& es) {
    if (!(p.rooks[WHITE] | p.rooks[BLACK])) return -1;
    int square = -1, best = -1;
    for (int f = 0; f < 8; f++) {
        int q = es.mostAdvancedPawn[WHITE][f];
        if (q != 0 && rankOf(q) >= 4 && rankOf(q) > best && isPassed(p, WHITE, q)) {
            best = rankOf(q);
            square = q;
        }
    }
    for (int f = 0; f < 8; f++) {
        int q = es.mostAdvancedPawn[BLACK][f];
        if (q != 0 && rankOf(q) <= 3 && 7 - rankOf(q) > best && isPassed(p, BLACK, q)) {
            best = 7 - rankOf(q);
            square = q;
        }
    }
    return square;
}

namespace {

// The evaluator's body. Its recursive call evaluates a position whose board
// array and material still hold the piece taken off the bitboards, which
// the position check would refuse; only the outer call is checked.
int scoreEndgame(const EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es) {
    es.attackMapsValid = false;
    Lists l;
    buildLists(p, l);
    const int us = p.sideToMove;
    const int s = us == WHITE ? 1 : -1;
    const int wk = kingOf(p, WHITE), bk = kingOf(p, BLACK);
    const int n = l.all;

    auto onlyKingAndPawns = [&l](int c) {
        return l.queens[c].count == 0 && l.rooks[c].count == 0 && minors(l, c) == 0;
    };
    if (onlyKingAndPawns(WHITE) && onlyKingAndPawns(BLACK)) return evaluatePawnEnding(ec, p, alpha, beta, es);
    auto oneRookOnly = [&l](int c) {
        return l.rooks[c].count == 1 && l.queens[c].count == 0 && minors(l, c) == 0;
    };
    if (oneRookOnly(WHITE) && oneRookOnly(BLACK)) return evaluateRookEnding(p, alpha, beta, es);

    const int m = p.material[WHITE] - p.material[BLACK];
    if (pawnsOutrunRook(p, l, WHITE)) return s * (m + PAWNS_OUTRUN_ROOK);
    if (pawnsOutrunRook(p, l, BLACK)) return s * (m - PAWNS_OUTRUN_ROOK);

    int mPrime = s * m;
    if (mPrime < alpha - LAZY_MARGIN || mPrime >= beta + LAZY_MARGIN) return mPrime;

    buildEndgameAttackMaps(p, es);
    es.attackMapsValid = true;

    int e = 0;
    if (l.pieces[WHITE] <= 2 && l.pieces[BLACK] <= 2 && l.pawnTotal == 0) {
        const int ply = ec.ply;
        if (minors(l, WHITE) >= 1 && minors(l, BLACK) >= 1) return s * (m > 0 ? ply : -ply);
        if (l.pieces[WHITE] == 1 && l.pieces[BLACK] == 1) return 0;
        if (l.pieces[WHITE] == 2 && l.bishops[WHITE].count == 1 && l.pieces[BLACK] == 1) return s * ply;
        if (l.pieces[WHITE] == 1 && l.pieces[BLACK] == 2 && minors(l, BLACK) == 1) return -s * ply;
        // The bare king is driven to a corner: White's knight counts here,
        // Black's knight never gets this far.
        if ((l.pieces[BLACK] == 1 && l.pieces[WHITE] == 2 && l.bishops[WHITE].count == 0) ||
            (l.pieces[WHITE] == 1 && l.pieces[BLACK] == 2 && l.rooks[BLACK].count + l.queens[BLACK].count == 1))
            e += matingDriveTerm(p);
    }

    bool sameHeavy = l.rooks[WHITE].count == l.rooks[BLACK].count && l.queens[WHITE].count == l.queens[BLACK].count;
    bool anyHeavy = l.rooks[WHITE].count + l.queens[WHITE].count > 0;
    if (sameHeavy && anyHeavy) {
        if (minors(l, WHITE) > minors(l, BLACK) && l.pawns[WHITE].count < l.pawns[BLACK].count) e += MINOR_IMBALANCE;
        if (minors(l, BLACK) > minors(l, WHITE) && l.pawns[BLACK].count < l.pawns[WHITE].count) e -= MINOR_IMBALANCE;
    }

    bool anyBishop = (p.bishops[WHITE] | p.bishops[BLACK]) != 0;
    if (!anyBishop && (l.pieces[WHITE] == 1 || l.pieces[BLACK] == 1)) {
        bool draw;
        e += knightPawnTerm(p, l, draw);
        if (draw) return 0;
    }

    int blocked = 0;
    if (anyBishop) {
        if (l.bishops[WHITE].count == 1 || l.bishops[BLACK].count == 1) {
            Bitboard b = p.pawns[WHITE] & (p.pawns[BLACK] >> 8);
            blocked = popCount(b & ~darkSquares) - popCount(b & darkSquares);
            if (wrongBishopDraw(p, l, WHITE) || wrongBishopDraw(p, l, BLACK)) return 0;
        }
        if (l.bishops[WHITE].count == 2) e += BISHOP_PAIR;
        if (l.bishops[BLACK].count == 2) e -= BISHOP_PAIR;
        bool whiteNoDark = !(p.bishops[WHITE] & darkSquares), blackNoDark = !(p.bishops[BLACK] & darkSquares);
        if (n == 5 && l.pawnTotal > 0 && whiteNoDark != blackNoDark && !(es.allAttackMap[WHITE] & p.bishops[BLACK]) &&
            !(es.allAttackMap[BLACK] & p.bishops[WHITE])) {
            if (l.pawns[WHITE].count == 0) {
                if (es.minorAttackMap[WHITE] & raySouth[l.pawns[BLACK].square[0]]) return 0;
            } else if (es.minorAttackMap[BLACK] & rayNorth[l.pawns[WHITE].square[0]]) {
                return 0;
            }
        }
    }

    int passedPawn = leadingPassedPawn(p, es);

    if (l.pawnTotal == 0 && n == 5 && l.rooks[WHITE].count == 1 && l.rooks[BLACK].count == 1 &&
        minors(l, WHITE) + minors(l, BLACK) == 1 && !has(boardEdge, wk) && !has(boardEdge, bk))
        return 0;

    PawnTerms pawns = pawnTerms(p, l);
    e += pawns.total;
    e += doubledPawnTerm(p, l, pawns);

    if (!(p.queens[WHITE] | p.queens[BLACK]) && l.rooks[WHITE].count + l.rooks[BLACK].count <= 2 &&
        minors(l, WHITE) <= 2 && minors(l, BLACK) <= 2) {
        if (l.pawns[WHITE].count > 0 && l.pawns[BLACK].count == 0) e += PAWNS_AGAINST_NONE;
        if (l.pawns[BLACK].count > 0 && l.pawns[WHITE].count == 0) e -= PAWNS_AGAINST_NONE;
    }

    // Threat assessment: a hanging piece counts in full; no penalty for our
    // own hanging pieces.
    findThreats(p, es);
    int threatScore;
    if (threatsDecide(p, es, ENDGAME_THREATS, mPrime, s * e, threatScore)) return threatScore;

    e += freeSeventhPawnTerm(p, es, es.inCheck);

    // Rook endings with all pawns on one side and a minor piece beside.
    if (l.pawns[WHITE].count == 0 && l.rooks[WHITE].count == 1 && l.queens[WHITE].count == 0 &&
        minors(l, WHITE) <= 1 && l.rooks[BLACK].count == 1 && l.queens[BLACK].count == 0 &&
        l.pawns[BLACK].count >= 1 && m + e > -ROOK_ONE_WING_DRAW && !has(boardEdge, bk))
        return 0;
    if (l.pawns[BLACK].count == 0 && l.rooks[WHITE].count == 1 && l.rooks[BLACK].count == 1 &&
        l.pawns[WHITE].count >= 1 && m + e < ROOK_ONE_WING_DRAW && l.queens[WHITE].count == 0 &&
        l.queens[BLACK].count == 0 && minors(l, BLACK) <= 1 && !has(boardEdge, wk))
        return 0;

    int x = mPrime + s * e;
    if (x < alpha - PARTIAL_LAZY_MARGIN || x > beta + PARTIAL_LAZY_MARGIN) return x;

    e += piecesOfBoth(p, es, l, blocked, passedPawn);
    e += endgameKingTerms(p);
    x = s * e + mPrime;

    if (l.bishops[WHITE].count == 1 && l.bishops[BLACK].count == 1 &&
        isDark(l.bishops[WHITE].square[0]) != isDark(l.bishops[BLACK].square[0])) {
        int percent = n == l.pawnTotal + 4 ? PURE_OPPOSITE_BISHOPS_PERCENT : OPPOSITE_BISHOPS_PERCENT;
        int c = std::min(std::abs(x) * percent / 100, OPPOSITE_BISHOPS_CAP);
        return x >= 0 ? x - c : x + c;
    }

    if (n <= 5) {
        if (n == 4 && ((l.pieces[WHITE] == 3 && l.knights[WHITE].count == 2) ||
                       (l.pieces[BLACK] == 3 && l.knights[BLACK].count == 2)))
            return 0;
        int y = s * x;
        // With the weaker side's last piece taken off, a drawn result means
        // the piece cannot save more than a draw either. Board and material
        // stay as they are, so the reduced position keeps the old material.
        for (int weak = BLACK; weak >= WHITE; weak--) {
            if (l.pieces[weak] != 2 || (weak == BLACK ? y <= 0 : y >= 0)) continue;
            int code = 0, sq = 0;
            if (l.pawns[weak].count) {
                code = PAWN;
                sq = l.pawns[weak].square[0];
            } else if (l.knights[weak].count) {
                code = KNIGHT;
                sq = l.knights[weak].square[0];
            } else if (l.bishops[weak].count) {
                code = BISHOP;
                sq = l.bishops[weak].square[0];
            }
            if (!code) continue;
            Position reduced = p;
            if (weak == BLACK)
                removeBlackPiece(reduced, sq, code | BLACK_BIT);
            else
                removeWhitePiece(reduced, sq, code);
            // Its own record: the maps of p in es stay for our caller.
            EvalState reducedState;
            if (scoreEndgame(ec, reduced, alpha, beta, reducedState) == 0) return 0;
        }
    }
    return x;
}

}  // namespace

int evaluateEndgame(const EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es) {
    assertConsistent(p);
    return scoreEndgame(ec, p, alpha, beta, es);
}
