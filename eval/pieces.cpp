#include "eval/pieces.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "eval/evaltables.h"
#include "eval/evaluate.h"

namespace {

// The sets every piece of one side is judged against.
struct Side {
    Bitboard own;        // our pieces
    Bitboard enemy;      // their pieces
    Bitboard enemyAll;   // their total attack set
    Bitboard enemyPawnAttacks;
    Bitboard pressable;  // X: their pieces their pawns do not defend, their rooks, queens, king
    Bitboard loose;      // Y: their pieces they do not defend at all, their king
    Bitboard defended;   // our total attack set
    int enemyKing;
};

template <int US>
Side sideView(const Position& p, const EvalState& es) {
    constexpr int THEM = US ^ 1;
    Side v;
    v.own = US == WHITE ? p.whitePieces : p.blackPieces;
    v.enemy = US == WHITE ? p.blackPieces : p.whitePieces;
    v.enemyAll = es.allAttackMap[THEM];
    v.enemyPawnAttacks = es.pawnAttackMap[THEM];
    Bitboard enemyHeavy = p.rooks[THEM] | p.queens[THEM] | p.kings[THEM];
    v.pressable = (v.enemy & ~es.pawnAttackMap[THEM]) | enemyHeavy;
    v.loose = (v.enemy & ~es.allAttackMap[THEM]) | p.kings[THEM];
    v.defended = es.allAttackMap[US];
    v.enemyKing = p.kingSquare[THEM] & 63;
    return v;
}

constexpr int relativeRank(int us, int sq) { return us == WHITE ? rankOf(sq) : 7 - rankOf(sq); }
// The square one step towards the enemy side.
constexpr int ahead(int us, int sq) { return us == WHITE ? sq + 8 : sq - 8; }

inline bool isCentreBlockSquare(int sq) {
    return sq == Sq::d3 || sq == Sq::e3 || sq == Sq::d6 || sq == Sq::e6;
}

// Blockades of the centre pawns, owner's point of view. A bishop or knight
// on its sixth rank in front of an enemy pawn blocks it (+12); a bishop on
// its third rank in front of a pawn of either colour shuts itself in: 12
// for a white bishop, 60 for a black one.
template <int US>
int centreBlockade(const Position& p, int q) {
    if (!isCentreBlockSquare(q) || relativeRank(US, q) != 5) return 0;
    return p.board[ahead(US, q)] == (US == WHITE ? PAWN | BLACK_BIT : PAWN) ? 12 : 0;
}
template <int US>
int ownPawnBlockade(const Position& p, int q) {
    if (!isCentreBlockSquare(q) || relativeRank(US, q) != 2) return 0;
    int below = US == WHITE ? q - 8 : q + 8;
    if ((p.board[below] & 63) != PAWN) return 0;
    return US == WHITE ? -12 : -60;
}

struct BishopParts {
    int main;
    int xray;
    int block;
};

template <int US>
BishopParts bishopParts(const Position& p, const EvalState& es, int q, int b, const Side& v) {
    constexpr int THEM = US ^ 1;
    BishopParts r{0, 0, 0};
    int s = centreBlockade<US>(p, q);
    bool defended = (v.defended & squareBit(q)) != 0;
    if (defended) s += 1;
    if (v.enemyAll & squareBit(q)) s -= 2;

    // Pins and skewers on the diagonals: an enemy bishop or a pawn that its
    // own pawns defend shields the target, other pieces do not.
    Bitboard shields = p.bishops[THEM] | (p.pawns[THEM] & es.pawnAttackMap[THEM]);
    for (Bitboard t = bishopRays[q] & (p.rooks[THEM] | p.queens[THEM] | p.kings[THEM]); t; t &= t - 1) {
        if (!(between[q][bitScan(t)] & shields)) s += 9;
    }

    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s2 = popCount(mob & ~v.enemyPawnAttacks);
    int t = (minorMobility[s2] + minorMobility[s1]) / 2;
    s += n + t + ((mob & v.enemy) ? 1 : 0);
    if (n < 3 && t < 0) s -= 10;
    if (mob & centreSquares) s += 2;
    s += s1;
    if (mob & v.pressable) s += 4;

    if (es.xrays[q]) {
        r.xray = 2 * popCount(es.xrays[q]);
        if (es.xrays[q] & (p.rooks[THEM] | p.kings[THEM])) r.xray += 5;
        if (defended && (es.xrays[q] & p.queens[THEM])) r.xray += 5;
    }
    r.block = ownPawnBlockade<US>(p, q);

    s += bishopSquareTable[US][q];
    // The colour complex enters White's score with the same sign for both
    // colours: Black's blocked pawns stand on the other colour.
    if (b != 0) {
        int complex = std::clamp(squareColourSign[q] * b, -7, 7);
        s += US == WHITE ? complex : -complex;
    }
    s += 7 - pieceDistance[q][v.enemyKing];
    r.main = s;
    return r;
}

template <int US>
int knightOutpost(const Position& p, int q) {
    constexpr int THEM = US ^ 1;
    int f = fileOf(q);
    if (relativeRank(US, q) < 3 || f == 0 || f == 7) return 0;
    Bitboard support = US == WHITE ? squareBit(q - 9) | squareBit(q - 7) : squareBit(q + 7) | squareBit(q + 9);
    if (!(support & p.pawns[US])) return 0;
    Bitboard challengers = US == WHITE ? adjacentFilesNorth[q] : adjacentFilesSouth[q];
    return (challengers & p.pawns[THEM]) ? 15 : 35;
}

template <int US>
int knightMain(const Position& p, const EvalState& es, int q, const Side& v) {
    int s = centreBlockade<US>(p, q);
    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s2 = popCount(mob & ~v.enemyPawnAttacks);
    Bitboard caps = mob & v.enemy;
    s += n + (minorMobility[s2] + minorMobility[s1]) / 2 + s1 + 2 * popCount(caps) + (caps ? 1 : 0);
    if (mob & v.pressable) s += 4;
    s += knightSquareTable[US][q];
    if (v.defended & squareBit(q)) s += 1;
    if (v.enemyAll & squareBit(q)) s -= 1;

    // An early knight sortie while the king still waits to castle.
    uint32_t rights = US == WHITE ? WHITE_KINGSIDE | WHITE_QUEENSIDE : BLACK_KINGSIDE | BLACK_QUEENSIDE;
    uint32_t castled = US == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
    int homeC = US == WHITE ? Sq::c1 : Sq::c8, homeF = US == WHITE ? Sq::f1 : Sq::f8;
    if (relativeRank(US, q) >= 3 && (p.castling & rights) &&
        ((p.board[homeC] & 63) == BISHOP || (p.board[homeF] & 63) == BISHOP || !(p.castling & castled)))
        s -= 15;

    s += 7 - pieceDistance[q][v.enemyKing];
    s += knightOutpost<US>(p, q);
    return s;
}

template <int US>
int queenMain(const Position& p, const EvalState& es, int q, const Side& v) {
    constexpr int THEM = US ^ 1;
    int s = (v.enemyAll & squareBit(q)) ? -2 : 0;
    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s3 = popCount(mob & ~(es.rookAttackMap[THEM] | es.minorAttackMap[THEM] | es.pawnAttackMap[THEM]));
    s += (queenMobility[s1] + queenMobility[s3]) / 2 + n;
    if (mob & centreSquares) s += 2;
    if (mob & v.loose) s += 4;

    if (!outOfOpening) {
        // A queen kept at home in the first moves.
        int h = p.plyCount;
        if (p.kingSquare[WHITE] == Sq::e1 && p.kingSquare[BLACK] == Sq::e8 && h < 12 &&
            relativeRank(US, q) <= 2)
            s += 10 * (12 - h);
    } else {
        s += 2 * (7 - pieceDistance[q][v.enemyKing]);
    }
    if (!((p.pawns[WHITE] | p.pawns[BLACK]) & fileMask[fileOf(q)])) s += 24;
    s += 2 * popCount(es.xrays[q]);
    return s;
}

template <int US>
int rookFile(const Position& p, const EvalState& es, int q) {
    constexpr int THEM = US ^ 1;
    int f = fileOf(q);
    if (es.pawnFiles[US] & (1 << f)) return 0;
    if (!(es.pawnFiles[THEM] & (1 << f))) {
        int s = 24;
        // Behind its own queen on an open file pointing at the enemy king.
        if (p.queens[US] && std::abs(fileOf(p.kingSquare[THEM]) - f) <= 1) {
            int lq = bitScan(p.queens[US]);
            bool beyond = US == WHITE ? rankOf(lq) > rankOf(q) : rankOf(lq) < rankOf(q);
            if (fileOf(lq) == f && beyond && (es.attacks[q] & squareBit(lq))) s += 40;
        }
        return s;
    }
    bool leftFree = f == 0 || !(es.pawnFiles[THEM] & (1 << (f - 1)));
    bool rightFree = f == 7 || !(es.pawnFiles[THEM] & (1 << (f + 1)));
    if (leftFree && rightFree) return 10;
    Bitboard homeRank = rankMask[US == WHITE ? 6 : 1];
    Bitboard weak = p.pawns[THEM] & fileMask[f] & ~homeRank & ~es.pawnAttackMap[THEM];
    return weak ? 10 : 5;
}

template <int US>
int rookMain(const Position& p, const EvalState& es, int q, const Side& v) {
    constexpr int THEM = US ^ 1;
    int f = fileOf(q);
    int s = (v.enemyAll & squareBit(q)) ? -2 : 0;

    Bitboard allPawns = p.pawns[WHITE] | p.pawns[BLACK];
    Bitboard targets = (p.queens[THEM] | p.kings[THEM]) & fileMask[f];
    if (targets && !(allPawns & fileMask[f])) {
        // The target stands on the rook's file: with several enemy queens the
        // highest one on the file, not the queen square of the attack maps,
        // which may lie off the file.
        Bitboard king = p.kings[THEM] & fileMask[f];
        int target = king ? bitScan(king) : 63 - std::countl_zero(p.queens[THEM] & fileMask[f]);
        Bitboard gap = between[q][target];
        s += (popCount(gap & p.occupied) <= 1 && !(gap & p.rooks[THEM])) ? 12 : 3;
    }

    Bitboard mob = es.attacks[q] & ~v.own;
    int s1 = popCount(mob & ~v.enemyAll);
    int s4 = popCount(mob & ~(es.minorAttackMap[THEM] | es.pawnAttackMap[THEM]));
    s += (rookMobility[s4] + rookMobility[s1]) / 2;
    s += (7 - pieceDistance[q][v.enemyKing]) / 4;
    if (mob & v.loose) s += 4;

    s += rookFile<US>(p, es, q);
    if (relativeRank(US, q) == 6) s += 14;
    if (relativeRank(US, q) == 0) {
        int front = ahead(US, q);
        if (p.board[front] == (US == WHITE ? PAWN : PAWN | BLACK_BIT) &&
            (v.enemyAll & squareBit(front)) && popCount(p.pawns[US]) <= 6)
            s -= 15;
    }
    if (es.xrays[q]) {
        s += 2 * popCount(es.xrays[q]);
        if (es.xrays[q] & p.kings[THEM]) s += 15;
        if ((v.defended & squareBit(q)) && (es.xrays[q] & p.queens[THEM])) s += 15;
    }
    return s;
}

inline int colourOf(const Position& p, int sq) { return (p.board[sq] & BLACK_BIT) ? BLACK : WHITE; }

}  // namespace

int xrayBalance(const Position& p, const EvalState& es) {
    Bitboard blackTargets = (p.blackPieces & ~es.pawnAttackMap[BLACK]) | p.rooks[BLACK] | p.queens[BLACK] | p.kings[BLACK];
    Bitboard whiteTargets = (p.whitePieces & ~es.pawnAttackMap[WHITE]) | p.rooks[WHITE] | p.queens[WHITE] | p.kings[WHITE];
    return 4 * (popCount(es.xrayAttackMap[WHITE] & blackTargets) - popCount(es.xrayAttackMap[BLACK] & whiteTargets)) +
           2 * (popCount(es.xrayAttackMap[WHITE] & ~rank1Squares) - popCount(es.xrayAttackMap[BLACK] & ~rank8Squares));
}

void computePieceTerms(const Position& p, const EvalState& es, int b, PieceTerms& t) {
    Side white = sideView<WHITE>(p, es);
    Side black = sideView<BLACK>(p, es);
    t.xray = xrayBalance(p, es);
    t.bishops = t.bishopPawnBlock = 0;
    for (Bitboard s = p.bishops[WHITE]; s; s &= s - 1) {
        BishopParts r = bishopParts<WHITE>(p, es, bitScan(s), b, white);
        t.bishops += r.main;
        t.xray += r.xray;
        t.bishopPawnBlock += r.block;
    }
    for (Bitboard s = p.bishops[BLACK]; s; s &= s - 1) {
        BishopParts r = bishopParts<BLACK>(p, es, bitScan(s), b, black);
        t.bishops -= r.main;
        t.xray -= r.xray;
        t.bishopPawnBlock -= r.block;
    }
    t.knights = 0;
    for (Bitboard s = p.knights[WHITE]; s; s &= s - 1) t.knights += knightMain<WHITE>(p, es, bitScan(s), white);
    for (Bitboard s = p.knights[BLACK]; s; s &= s - 1) t.knights -= knightMain<BLACK>(p, es, bitScan(s), black);
    t.queens = 0;
    for (Bitboard s = p.queens[WHITE]; s; s &= s - 1) t.queens += queenMain<WHITE>(p, es, bitScan(s), white);
    for (Bitboard s = p.queens[BLACK]; s; s &= s - 1) t.queens -= queenMain<BLACK>(p, es, bitScan(s), black);
    t.rooks = 0;
    t.whiteRooks = t.blackRooks = 0;
    for (Bitboard s = p.rooks[WHITE]; s; s &= s - 1) {
        t.rooks += rookMain<WHITE>(p, es, bitScan(s), white);
        t.whiteRooks++;
    }
    for (Bitboard s = p.rooks[BLACK]; s; s &= s - 1) {
        t.rooks -= rookMain<BLACK>(p, es, bitScan(s), black);
        t.blackRooks++;
    }
}

int pieceTermsTotal(const PieceTerms& t) {
    return t.xray + t.bishops + t.bishopPawnBlock + t.knights + t.queens + t.rooks;
}

int bishopTerm(const Position& p, const EvalState& es, int sq, int b) {
    if (colourOf(p, sq) == WHITE) {
        BishopParts r = bishopParts<WHITE>(p, es, sq, b, sideView<WHITE>(p, es));
        return r.main + r.xray + r.block;
    }
    BishopParts r = bishopParts<BLACK>(p, es, sq, b, sideView<BLACK>(p, es));
    return -(r.main + r.xray + r.block);
}

int knightTerm(const Position& p, const EvalState& es, int sq) {
    return colourOf(p, sq) == WHITE ? knightMain<WHITE>(p, es, sq, sideView<WHITE>(p, es))
                                    : -knightMain<BLACK>(p, es, sq, sideView<BLACK>(p, es));
}

int queenTerm(const Position& p, const EvalState& es, int sq) {
    return colourOf(p, sq) == WHITE ? queenMain<WHITE>(p, es, sq, sideView<WHITE>(p, es))
                                    : -queenMain<BLACK>(p, es, sq, sideView<BLACK>(p, es));
}

int rookTerm(const Position& p, const EvalState& es, int sq) {
    return colourOf(p, sq) == WHITE ? rookMain<WHITE>(p, es, sq, sideView<WHITE>(p, es))
                                    : -rookMain<BLACK>(p, es, sq, sideView<BLACK>(p, es));
}

int bishopBlockadeItems(const Position& p, int sq) {
    return colourOf(p, sq) == WHITE ? centreBlockade<WHITE>(p, sq) + ownPawnBlockade<WHITE>(p, sq)
                                    : -(centreBlockade<BLACK>(p, sq) + ownPawnBlockade<BLACK>(p, sq));
}

int knightOutpostItem(const Position& p, int sq) {
    return colourOf(p, sq) == WHITE ? knightOutpost<WHITE>(p, sq) : -knightOutpost<BLACK>(p, sq);
}

int rookFileItem(const Position& p, const EvalState& es, int sq) {
    return colourOf(p, sq) == WHITE ? rookFile<WHITE>(p, es, sq) : -rookFile<BLACK>(p, es, sq);
}
