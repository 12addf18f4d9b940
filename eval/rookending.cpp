#include "eval/rookending.h"

#include <algorithm>

#include "eval/endgamelists.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"

namespace {

// The pawns of a side visited by file, a-file first; pawns of one file keep
// their ascending square order.
void sortByFile(SquareList& list) {
    std::stable_sort(list.square, list.square + list.count,
                     [](uint8_t a, uint8_t b) { return fileOf(a) < fileOf(b); });
}

// The king race to the leading passed pawns' promotion squares: our king's
// nearer distance a, their king's farther distance b.
int kingRace(int ourKing, int theirKing, int low, int high) {
    int a = std::min(kingDistance(ourKing, low), kingDistance(ourKing, high));
    int b = std::max(kingDistance(theirKing, low), kingDistance(theirKing, high));
    int c = 0;
    if (a < 4) c += 17 * (4 - a);
    if (b < 4) c += 13 * (b - 4);
    return c;
}

// Advancement of a square from a side's point of view.
template <int US>
constexpr int advancement(int sq) {
    return US == WHITE ? rankOf(sq) : 7 - rankOf(sq);
}

// One side's pawns in its own favour, visited by file: passed[f] receives
// the advancement of its most advanced passed pawn on file f (0 for none),
// and the king race to the leading passers' promotion squares is added.
template <int US>
int sidePawns(const Position& p, const SquareList& list, int passed[8]) {
    constexpr int THEM = US ^ 1;
    const Bitboard* ahead = US == WHITE ? rayNorth : raySouth;
    const Bitboard* behind = US == WHITE ? raySouth : rayNorth;
    const Bitboard* adjacentAhead = US == WHITE ? adjacentFilesNorth : adjacentFilesSouth;
    const Bitboard own = p.pawns[US], enemy = p.pawns[THEM];
    const int promotionRank = US == WHITE ? 56 : 0;
    int total = 0;
    int leading = -1, lowPromotion = 64, highPromotion = -1;
    for (int i = 0; i < list.count; i++) {
        int q = list.square[i], a = advancement<US>(q), f = fileOf(q);
        int v = 5 * a;
        if (behind[q] & own) v -= 12;
        if (!(adjacentFiles[f] & own)) v -= 15;
        if (!(ahead[q] & enemy)) v += (7 * a) / 2;
        if (!(ahead[q] & enemy) && !(adjacentAhead[q] & enemy)) {
            v += 7 * a + 5;
            passed[f] = std::max(passed[f], a);
            leading = std::max(leading, a);
            if (ahead[q] & p.rooks[US]) v -= 20;
            if ((f > 0 && passed[f - 1]) || (f < 7 && passed[f + 1])) v += 35;
            if (a == leading) {
                lowPromotion = std::min(lowPromotion, promotionRank + f);
                highPromotion = std::max(highPromotion, promotionRank + f);
            }
        }
        total += v;
    }
    if (highPromotion >= 0)
        total += kingRace(p.kingSquare[US] & 63, p.kingSquare[THEM] & 63, lowPromotion, highPromotion);
    return total;
}

// One side's rook in its own favour: mobility, attacks on pawns, the place
// behind its own passed pawn, and a rook stuck in front of its own pawn.
template <int US>
int sideRook(const Position& p, const EvalState& es, int q, const int passed[8]) {
    constexpr int THEM = US ^ 1;
    const Bitboard own = US == WHITE ? p.whitePieces : p.blackPieces;
    const int f = fileOf(q), forward = US == WHITE ? 8 : -8;
    Bitboard mob = es.attacks[q] & ~own;
    int v = 2 * rookMobility[popCount(mob & ~es.pawnAttackMap[THEM])] + 10 * popCount(mob & p.pawns[THEM]);
    int pa = passed[f];
    if (pa > advancement<US>(q)) {
        int pawn = US == WHITE ? pa * 8 + f : (7 - pa) * 8 + f;
        if (!(between[q][pawn] & p.occupied)) {
            v += 40;
            if (pa < 7 && p.board[pawn + forward] == EMPTY) v += 20 * pa;
        }
    }
    if (advancement<US>(q) == 7 && (p.pawns[US] & squareBit(q - forward))) v -= 25;
    return v;
}

}  // namespace

int evaluateRookEnding(const Position& p, int alpha, int beta, EvalState& es) {
    es.attackMapsValid = false;
    EndgamePieceLists lists;
    buildEndgamePieceLists(p, lists);

    const bool whiteToMove = p.sideToMove == WHITE;
    const int s = whiteToMove ? 1 : -1;
    const int m = s * (p.material[WHITE] - p.material[BLACK]);
    if (m < alpha - 600 || m >= beta + 600) return m;

    buildEndgameAttackMaps(p, es);
    es.attackMapsValid = true;
    if (p.pieceCount[WHITE] == 2 && p.pieceCount[BLACK] == 2) return 0;

    SquareList& wp = lists.pawns[WHITE];
    SquareList& bp = lists.pawns[BLACK];
    sortByFile(wp);
    sortByFile(bp);
    // A hand-made board may lack a king; its square is then stale but
    // must still index the tables.
    const int wk = p.kingSquare[WHITE] & 63, bk = p.kingSquare[BLACK] & 63;
    int E = 0;

    int passedW[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int passedB[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    E += sidePawns<WHITE>(p, wp, passedW) - sidePawns<BLACK>(p, bp, passedB);

    const int x = s * E + m;
    if (x < alpha - 90 || x > beta + 90) return x;

    for (int i = 0; i < lists.rooks[WHITE].count; i++)
        E += sideRook<WHITE>(p, es, lists.rooks[WHITE].square[i], passedW);
    for (int i = 0; i < lists.rooks[BLACK].count; i++)
        E -= sideRook<BLACK>(p, es, lists.rooks[BLACK].square[i], passedB);

    const int n = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    E += (endgameKingTable[wk] * 10) / (n + 5) - (endgameKingTable[bk] * 10) / (n + 5);
    return s * E + m;
}
