#include "eval/pieces.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "eval/evaltables.h"
#include "eval/evaluate.h"

namespace {

// Every piece: defended by its side, attacked by the enemy (bishops, rooks
// and queens pay more than knights); touching the centre (bishops and
// queens); touching their pressable (X) or loose (Y) pieces; each x-ray
// square; the distance to the enemy king counts from this far.
constexpr int DEFENDED = 1;
constexpr int ATTACKED = 2;
constexpr int ATTACKED_KNIGHT = 1;
constexpr int CENTRE_REACH = 2;
constexpr int PRESSURE = 4;
constexpr int XRAY_SQUARE = 2;
constexpr int KING_DISTANCE_BASE = 7;

// X-ray balance: per pressed target, and per square off the own back rank.
constexpr int XRAY_TARGET = 4;
constexpr int XRAY_REACH = 2;

// Blockades of the centre pawns: a minor piece on its sixth rank in front of
// an enemy pawn; a bishop on its third rank in front of a pawn, which costs
// a black bishop far more than a white one.
constexpr int CENTRE_BLOCKADE = 12;
constexpr int WHITE_BISHOP_SHUT_IN = 12;
constexpr int BLACK_BISHOP_SHUT_IN = 60;

// Bishops: a rook, queen or king on a diagonal with no shield between; any
// capture in reach; too few squares with a poor mobility score; an x-ray
// through to a rook or the king, and to the queen when defended; the cap of
// the colour complex.
constexpr int DIAGONAL_TARGET = 9;
constexpr int BISHOP_CAPTURE = 1;
constexpr int CRAMPED_SQUARES = 3;
constexpr int CRAMPED_BISHOP = 10;
constexpr int BISHOP_XRAY_TARGET = 5;
constexpr int COLOUR_COMPLEX_CAP = 7;

// Knights: per capture in reach and for any; an early sortie while the king
// waits to castle; an outpost beside its own pawn, less when an enemy pawn
// can still challenge it.
constexpr int KNIGHT_CAPTURE = 2;
constexpr int ANY_KNIGHT_CAPTURE = 1;
constexpr int EARLY_SORTIE = 15;
constexpr int OUTPOST = 35;
constexpr int CHALLENGED_OUTPOST = 15;

// Queens: per ply left while still at home early in the game, until this
// ply; on a file without pawns; the king distance weighs double.
constexpr int QUEEN_AT_HOME_PER_PLY = 10;
constexpr int QUEEN_AT_HOME_PLIES = 12;
constexpr int QUEEN_PAWNLESS_FILE = 24;
constexpr int QUEEN_KING_DISTANCE_WEIGHT = 2;

// Rooks: on the file of the enemy king or queen with at most one piece
// between (else less); open file, and behind its own queen pointing at the
// king; half-open file beside no enemy pawns or against a weak pawn, else
// less; the seventh rank; stuck behind its own attacked pawn while the side
// has at most this many pawns; x-rays through to the king and the queen.
constexpr int ROOK_LINE_OPEN = 12;
constexpr int ROOK_LINE_BLOCKED = 3;
constexpr int OPEN_FILE = 24;
constexpr int OPEN_FILE_BEHIND_QUEEN = 40;
constexpr int HALF_OPEN_FILE_STRONG = 10;
constexpr int HALF_OPEN_FILE = 5;
constexpr int ROOK_SEVENTH = 14;
constexpr int ROOK_STUCK = 15;
constexpr int ROOK_STUCK_MAX_PAWNS = 6;
constexpr int ROOK_XRAY_KING = 15;
constexpr int ROOK_XRAY_QUEEN = 15;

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
// on its sixth rank in front of an enemy pawn blocks it; a bishop on its
// third rank in front of a pawn of either colour shuts itself in. The two
// colours pay differently on purpose.
template <int US>
int centreBlockade(const Position& p, int q) {
    if (!isCentreBlockSquare(q) || relativeRank(US, q) != 5) return 0;
    return p.board[ahead(US, q)] == (US == WHITE ? PAWN | BLACK_BIT : PAWN) ? CENTRE_BLOCKADE : 0;
}
template <int US>
int ownPawnBlockade(const Position& p, int q) {
    if (!isCentreBlockSquare(q) || relativeRank(US, q) != 2) return 0;
    int below = US == WHITE ? q - 8 : q + 8;
    if ((p.board[below] & 63) != PAWN) return 0;
    return US == WHITE ? -WHITE_BISHOP_SHUT_IN : -BLACK_BISHOP_SHUT_IN;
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
    if (defended) s += DEFENDED;
    if (v.enemyAll & squareBit(q)) s -= ATTACKED;

    // Pins and skewers on the diagonals: an enemy bishop or a pawn that its
    // own pawns defend shields the target, other pieces do not.
    Bitboard shields = p.bishops[THEM] | (p.pawns[THEM] & es.pawnAttackMap[THEM]);
    for (Bitboard t = bishopRays[q] & (p.rooks[THEM] | p.queens[THEM] | p.kings[THEM]); t; t &= t - 1) {
        if (!(between[q][bitScan(t)] & shields)) s += DIAGONAL_TARGET;
    }

    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s2 = popCount(mob & ~v.enemyPawnAttacks);
    int t = (minorMobility[s2] + minorMobility[s1]) / 2;
    s += n + t + ((mob & v.enemy) ? BISHOP_CAPTURE : 0);
    if (n < CRAMPED_SQUARES && t < 0) s -= CRAMPED_BISHOP;
    if (mob & centreSquares) s += CENTRE_REACH;
    s += s1;
    if (mob & v.pressable) s += PRESSURE;

    if (es.xrays[q]) {
        r.xray = XRAY_SQUARE * popCount(es.xrays[q]);
        if (es.xrays[q] & (p.rooks[THEM] | p.kings[THEM])) r.xray += BISHOP_XRAY_TARGET;
        if (defended && (es.xrays[q] & p.queens[THEM])) r.xray += BISHOP_XRAY_TARGET;
    }
    r.block = ownPawnBlockade<US>(p, q);

    s += bishopSquareTable[US][q];
    // The colour complex enters White's score with the same sign for both
    // colours: Black's blocked pawns stand on the other colour.
    if (b != 0) {
        int complex = std::clamp(squareColourSign[q] * b, -COLOUR_COMPLEX_CAP, COLOUR_COMPLEX_CAP);
        s += US == WHITE ? complex : -complex;
    }
    s += KING_DISTANCE_BASE - pieceDistance[q][v.enemyKing];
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
    return (challengers & p.pawns[THEM]) ? CHALLENGED_OUTPOST : OUTPOST;
}

template <int US>
int knightMain(const Position& p, const EvalState& es, int q, const Side& v) {
    int s = centreBlockade<US>(p, q);
    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s2 = popCount(mob & ~v.enemyPawnAttacks);
    Bitboard caps = mob & v.enemy;
    s += n + (minorMobility[s2] + minorMobility[s1]) / 2 + s1 + KNIGHT_CAPTURE * popCount(caps) +
         (caps ? ANY_KNIGHT_CAPTURE : 0);
    if (mob & v.pressable) s += PRESSURE;
    s += knightSquareTable[US][q];
    if (v.defended & squareBit(q)) s += DEFENDED;
    if (v.enemyAll & squareBit(q)) s -= ATTACKED_KNIGHT;

    // An early knight sortie while the king still waits to castle.
    uint32_t rights = US == WHITE ? WHITE_KINGSIDE | WHITE_QUEENSIDE : BLACK_KINGSIDE | BLACK_QUEENSIDE;
    uint32_t castled = US == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
    int homeC = US == WHITE ? Sq::c1 : Sq::c8, homeF = US == WHITE ? Sq::f1 : Sq::f8;
    if (relativeRank(US, q) >= 3 && (p.castling & rights) &&
        ((p.board[homeC] & 63) == BISHOP || (p.board[homeF] & 63) == BISHOP || !(p.castling & castled)))
        s -= EARLY_SORTIE;

    s += KING_DISTANCE_BASE - pieceDistance[q][v.enemyKing];
    s += knightOutpost<US>(p, q);
    return s;
}

template <int US>
int queenMain(const Position& p, const EvalState& es, int q, const Side& v) {
    constexpr int THEM = US ^ 1;
    int s = (v.enemyAll & squareBit(q)) ? -ATTACKED : 0;
    Bitboard mob = es.attacks[q] & ~v.own;
    int n = popCount(mob);
    int s1 = popCount(mob & ~v.enemyAll);
    int s3 = popCount(mob & ~(es.rookAttackMap[THEM] | es.minorAttackMap[THEM] | es.pawnAttackMap[THEM]));
    s += (queenMobility[s1] + queenMobility[s3]) / 2 + n;
    if (mob & centreSquares) s += CENTRE_REACH;
    if (mob & v.loose) s += PRESSURE;

    if (!es.outOfOpening) {
        // A queen kept at home in the first moves.
        int h = p.plyCount;
        if (p.kingSquare[WHITE] == Sq::e1 && p.kingSquare[BLACK] == Sq::e8 && h < QUEEN_AT_HOME_PLIES &&
            relativeRank(US, q) <= 2)
            s += QUEEN_AT_HOME_PER_PLY * (QUEEN_AT_HOME_PLIES - h);
    } else {
        s += QUEEN_KING_DISTANCE_WEIGHT * (KING_DISTANCE_BASE - pieceDistance[q][v.enemyKing]);
    }
    if (!((p.pawns[WHITE] | p.pawns[BLACK]) & fileMask[fileOf(q)])) s += QUEEN_PAWNLESS_FILE;
    s += XRAY_SQUARE * popCount(es.xrays[q]);
    return s;
}

template <int US>
int rookFile(const Position& p, const EvalState& es, int q) {
    constexpr int THEM = US ^ 1;
    int f = fileOf(q);
    if (es.pawnFiles[US] & (1 << f)) return 0;
    if (!(es.pawnFiles[THEM] & (1 << f))) {
        int s = OPEN_FILE;
        // Behind its own queen on an open file pointing at the enemy king.
        if (p.queens[US] && std::abs(fileOf(p.kingSquare[THEM]) - f) <= 1) {
            int lq = bitScan(p.queens[US]);
            bool beyond = US == WHITE ? rankOf(lq) > rankOf(q) : rankOf(lq) < rankOf(q);
            if (fileOf(lq) == f && beyond && (es.attacks[q] & squareBit(lq))) s += OPEN_FILE_BEHIND_QUEEN;
        }
        return s;
    }
    bool leftFree = f == 0 || !(es.pawnFiles[THEM] & (1 << (f - 1)));
    bool rightFree = f == 7 || !(es.pawnFiles[THEM] & (1 << (f + 1)));
    if (leftFree && rightFree) return HALF_OPEN_FILE_STRONG;
    Bitboard homeRank = rankMask[US == WHITE ? 6 : 1];
    Bitboard weak = p.pawns[THEM] & fileMask[f] & ~homeRank & ~es.pawnAttackMap[THEM];
    return weak ? HALF_OPEN_FILE_STRONG : HALF_OPEN_FILE;
}

template <int US>
int rookMain(const Position& p, const EvalState& es, int q, const Side& v) {
    constexpr int THEM = US ^ 1;
    int f = fileOf(q);
    int s = (v.enemyAll & squareBit(q)) ? -ATTACKED : 0;

    Bitboard allPawns = p.pawns[WHITE] | p.pawns[BLACK];
    Bitboard targets = (p.queens[THEM] | p.kings[THEM]) & fileMask[f];
    if (targets && !(allPawns & fileMask[f])) {
        // The target stands on the rook's file: with several enemy queens the
        // highest one on the file, not the queen square of the attack maps,
        // which may lie off the file.
        Bitboard king = p.kings[THEM] & fileMask[f];
        int target = king ? bitScan(king) : 63 - std::countl_zero(p.queens[THEM] & fileMask[f]);
        Bitboard gap = between[q][target];
        s += (popCount(gap & p.occupied) <= 1 && !(gap & p.rooks[THEM])) ? ROOK_LINE_OPEN : ROOK_LINE_BLOCKED;
    }

    Bitboard mob = es.attacks[q] & ~v.own;
    int s1 = popCount(mob & ~v.enemyAll);
    int s4 = popCount(mob & ~(es.minorAttackMap[THEM] | es.pawnAttackMap[THEM]));
    s += (rookMobility[s4] + rookMobility[s1]) / 2;
    s += (KING_DISTANCE_BASE - pieceDistance[q][v.enemyKing]) / 4;
    if (mob & v.loose) s += PRESSURE;

    s += rookFile<US>(p, es, q);
    if (relativeRank(US, q) == 6) s += ROOK_SEVENTH;
    if (relativeRank(US, q) == 0) {
        int front = ahead(US, q);
        if (p.board[front] == (US == WHITE ? PAWN : PAWN | BLACK_BIT) &&
            (v.enemyAll & squareBit(front)) && popCount(p.pawns[US]) <= ROOK_STUCK_MAX_PAWNS)
            s -= ROOK_STUCK;
    }
    if (es.xrays[q]) {
        s += XRAY_SQUARE * popCount(es.xrays[q]);
        if (es.xrays[q] & p.kings[THEM]) s += ROOK_XRAY_KING;
        if ((v.defended & squareBit(q)) && (es.xrays[q] & p.queens[THEM])) s += ROOK_XRAY_QUEEN;
    }
    return s;
}

inline int colourOf(const Position& p, int sq) { return (p.board[sq] & BLACK_BIT) ? BLACK : WHITE; }

}  // namespace

int xrayBalance(const Position& p, const EvalState& es) {
    Bitboard blackTargets =
        (p.blackPieces & ~es.pawnAttackMap[BLACK]) | p.rooks[BLACK] | p.queens[BLACK] | p.kings[BLACK];
    Bitboard whiteTargets =
        (p.whitePieces & ~es.pawnAttackMap[WHITE]) | p.rooks[WHITE] | p.queens[WHITE] | p.kings[WHITE];
    return XRAY_TARGET *
               (popCount(es.xrayAttackMap[WHITE] & blackTargets) - popCount(es.xrayAttackMap[BLACK] & whiteTargets)) +
           XRAY_REACH *
               (popCount(es.xrayAttackMap[WHITE] & ~rank1Squares) - popCount(es.xrayAttackMap[BLACK] & ~rank8Squares));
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
