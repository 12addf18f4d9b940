#include "eval/kingsafety.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "eval/evaltables.h"

namespace {

// Early terms: each piece on the enemy king's zone, and a bishop on h3/h6
// against the king castled on g1/g8 without its g-pawn.
constexpr int PIECE_NEAR_KING = 5;
constexpr int BISHOP_AGAINST_CASTLED_KING = 30;

// The block: the king in check, castled or still able to castle; per enemy
// piece in the king box (and for the queen's reach, from this many files
// away and closer); per missing pawn on the wing's outer files.
constexpr int KING_IN_CHECK = 2;
constexpr int CASTLED_KING = 50;
constexpr int CASTLING_RIGHT_KEPT = 20;
constexpr int BOX_PIECE = 4;
constexpr int QUEEN_REACH_FILES = 6;
constexpr int MISSING_WING_PAWN = 8;
// Shelter squares: a piece of its own on the square, and more for a pawn
// (directly in front, two in front, diagonally in front, two up on that
// side); nothing on the three squares ahead costs.
constexpr int FRONT_PIECE = 8, FRONT_PAWN = 16;
constexpr int SECOND_PIECE = 4, SECOND_PAWN = 12;
constexpr int DIAGONAL_PIECE = 4, DIAGONAL_PAWN = 8;
constexpr int SECOND_DIAGONAL_PIECE = 4, SECOND_DIAGONAL_PAWN = 4;
constexpr int EMPTY_FRONT = 12;

// The highest zone index; a larger weighted count costs the same.
constexpr int ZONE_INDEX_MAX = 32;

// Danger by the weighted count of attacks on the king's zone; every count
// from 14 up costs the same.
const int zoneDanger[ZONE_INDEX_MAX + 1] = {0,   4,   12,  24,  48,  60,  84,  112, 140, 180, 240,
                            280, 300, 400, 600, 600, 600, 600, 600, 600, 600, 600,
                            600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600};

inline bool has(Bitboard set, int sq) { return (set & squareBit(sq)) != 0; }

}  // namespace

// King squares are masked so that a board set up without a king (an
// edited position) cannot index outside the tables.
int kingProximityTerm(const Position& p) {
    return PIECE_NEAR_KING * (popCount(p.whitePieces & kingAttacks[p.kingSquare[BLACK] & 63]) -
                popCount(p.blackPieces & kingAttacks[p.kingSquare[WHITE] & 63]));
}

int castledKingBishopTerm(const Position& p) {
    int s = 0;
    if (p.kingSquare[WHITE] == Sq::g1 && p.board[Sq::g2] != PAWN && p.board[Sq::h3] == (BISHOP | BLACK_BIT))
        s -= BISHOP_AGAINST_CASTLED_KING;
    if (p.kingSquare[BLACK] == Sq::g8 && p.board[Sq::g7] != (PAWN | BLACK_BIT) && p.board[Sq::h6] == BISHOP)
        s += BISHOP_AGAINST_CASTLED_KING;
    return s;
}

KingSafetyItems kingSafetyItems(const Position& p, const EvalState& es, int side, int enemyRooks) {
    KingSafetyItems t{0, 0, 0, 0, 0, 0, 0};
    // An edited board may lack this king: there is nothing to shelter.
    if (!p.kings[side]) return t;
    const int enemy = side ^ 1;
    const int k = p.kingSquare[side] & 63;
    const int f = fileOf(k);

    if (has(es.allAttackMap[enemy], k)) t.check = -KING_IN_CHECK;
    // Without the enemy queen an attack on the king carries little weight.
    if (!p.queens[enemy]) return t;

    const uint32_t castled = side == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
    const uint32_t rights = side == WHITE ? WHITE_KINGSIDE | WHITE_QUEENSIDE : BLACK_KINGSIDE | BLACK_QUEENSIDE;
    if (p.castling & castled)
        t.castling = CASTLED_KING;
    else if (p.castling & rights)
        t.castling = CASTLING_RIGHT_KEPT;

    // Queen attacks weigh double; x-rays through one piece count as well.
    const Bitboard zone = kingAttacks[k];
    int weight = popCount(zone & es.rookAttackMap[enemy]) + 2 * popCount(zone & es.queenAttackMap[enemy]) +
                 popCount(zone & es.minorAttackMap[enemy]) + popCount(zone & es.pawnAttackMap[enemy]) +
                 popCount(zone & es.xrayAttackMap[enemy]);
    t.zone = -zoneDanger[std::min(weight, ZONE_INDEX_MAX)];

    // The shelter matters only for a king still near its own back rank.
    const int homeRank = side == WHITE ? rankOf(k) : 7 - rankOf(k);
    if (homeRank > 2) return t;

    const Bitboard box = kingBox[k];
    const Bitboard enemyPieces = side == WHITE ? p.blackPieces : p.whitePieces;
    int c = popCount(enemyPieces & box);
    int q = 0;
    // Queen attacks mean a queen and so a queen square.
    assert(!es.queenAttackMap[enemy] || es.queenSquare[enemy] >= 0);
    if (es.queenAttackMap[enemy] & box) q = (QUEEN_REACH_FILES - std::abs(fileOf(es.queenSquare[enemy]) - f)) / 2;
    const int v = BOX_PIECE * (c + q);
    t.box = -v;

    // A king on a wing wants both sides' pawns kept on the two outer files
    // (a and b, or g and h); the c- and f-files are not looked at.
    if (f <= 2 || f >= 5) {
        const int first = f <= 2 ? 0 : 6;
        int missing = 0;
        for (int file = first; file < first + 2; file++)
            for (int colour = WHITE; colour <= BLACK; colour++)
                if (!(es.pawnFiles[colour] & (1u << file))) missing++;
        t.wings = -MISSING_WING_PAWN * missing;
    }

    // Squares in front of the king, forward from its side: a piece of its
    // own gives a little cover, a pawn of its own more.
    const int ahead = side == WHITE ? 8 : -8;
    const Bitboard own = side == WHITE ? p.whitePieces : p.blackPieces;
    const Bitboard ownPawns = p.pawns[side];
    auto cover = [&](int sq, int piece, int pawn) {
        if (!has(own, sq)) return 0;
        return has(ownPawns, sq) ? piece + pawn : piece;
    };
    int shelter = cover(k + ahead, FRONT_PIECE, FRONT_PAWN);
    if (!(p.occupied & (squareBit(k + ahead) | squareBit(k + 2 * ahead) | squareBit(k + 3 * ahead))))
        shelter -= EMPTY_FRONT;
    shelter += cover(k + 2 * ahead, SECOND_PIECE, SECOND_PAWN);
    if (f != 7)
        shelter += cover(k + ahead + 1, DIAGONAL_PIECE, DIAGONAL_PAWN) +
                   cover(k + 2 * ahead + 1, SECOND_DIAGONAL_PIECE, SECOND_DIAGONAL_PAWN);
    if (f != 0)
        shelter += cover(k + ahead - 1, DIAGONAL_PIECE, DIAGONAL_PAWN) +
                   cover(k + 2 * ahead - 1, SECOND_DIAGONAL_PIECE, SECOND_DIAGONAL_PAWN);
    t.shelter = shelter;

    // A king file without pawns lets the enemy rooks in: each costs the box
    // value again.
    if (!((es.pawnFiles[WHITE] | es.pawnFiles[BLACK]) & (1u << f))) t.openFile = -enemyRooks * v;
    return t;
}

int kingSafetyTotal(const KingSafetyItems& t) {
    return t.check + t.castling + t.zone + t.box + t.wings + t.shelter + t.openFile;
}

int kingSafetyTerm(const Position& p, const EvalState& es, int whiteRooks, int blackRooks) {
    return kingSafetyTotal(kingSafetyItems(p, es, WHITE, blackRooks)) -
           kingSafetyTotal(kingSafetyItems(p, es, BLACK, whiteRooks));
}
