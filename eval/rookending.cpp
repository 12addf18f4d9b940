#include "eval/rookending.h"

#include <algorithm>

#include "eval/endgamelists.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"

namespace {

// Lazy exits: material outside the window by this much, and the score
// before the rook terms by this much.
constexpr int LAZY_MARGIN = 600;
constexpr int PARTIAL_LAZY_MARGIN = 90;

// Pawns: per rank, doubled, isolated; per rank (halved) when no enemy pawn
// stands ahead; passed (per rank and base); passed with its own rook ahead
// of it; passed beside another passer.
constexpr int PAWN_PER_RANK = 5;
constexpr int DOUBLED_PAWN = 12;
constexpr int ISOLATED_PAWN = 15;
constexpr int PASSED_PER_RANK = 7;
constexpr int PASSED_BASE = 5;
constexpr int ROOK_AHEAD_OF_PASSER = 20;
constexpr int CONNECTED_PASSER = 35;

// The king race: distances below this count, per step of our king's and of
// their king's distance.
constexpr int RACE_DISTANCE = 4;
constexpr int OUR_KING_STEP = 17;
constexpr int THEIR_KING_STEP = 13;

// Rooks: mobility weighs double; per enemy pawn attacked; behind its own
// passed pawn with nothing between, and per rank of the pawn when its way
// is free; on the last rank in front of its own pawn.
constexpr int ROOK_MOBILITY_WEIGHT = 2;
constexpr int PAWN_ATTACKED = 10;
constexpr int ROOK_BEHIND_PASSER = 40;
constexpr int FREE_PASSER_PER_RANK = 20;
constexpr int ROOK_BLOCKING_PAWN = 25;

// The king table counts KING_TABLE_SCALE / (pieces + 5) times.
constexpr int KING_TABLE_SCALE = 10;

// The pawns of a side visited by file, a-file first; pawns of one file keep
// their ascending square order.
// A side has at most eight pawns: insertion in place, which keeps equal
// files in their order and asks the heap for nothing.
void sortByFile(SquareList& list) {
    for (int i = 1; i < list.count; i++) {
        const uint8_t sq = list.square[i];
        int j = i;
        for (; j > 0 && fileOf(list.square[j - 1]) > fileOf(sq); j--) list.square[j] = list.square[j - 1];
        list.square[j] = sq;
    }
}

// The king race to the leading passed pawns' promotion squares: our king's
// nearer distance a, their king's farther distance b.
int kingRace(int ourKing, int theirKing, int low, int high) {
    int a = std::min(kingDistance(ourKing, low), kingDistance(ourKing, high));
    int b = std::max(kingDistance(theirKing, low), kingDistance(theirKing, high));
    int c = 0;
    if (a < RACE_DISTANCE) c += OUR_KING_STEP * (RACE_DISTANCE - a);
    if (b < RACE_DISTANCE) c += THEIR_KING_STEP * (b - RACE_DISTANCE);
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
        int v = PAWN_PER_RANK * a;
        if (behind[q] & own) v -= DOUBLED_PAWN;
        if (!(adjacentFiles[f] & own)) v -= ISOLATED_PAWN;
        if (!(ahead[q] & enemy)) v += (PASSED_PER_RANK * a) / 2;
        if (!(ahead[q] & enemy) && !(adjacentAhead[q] & enemy)) {
            v += PASSED_PER_RANK * a + PASSED_BASE;
            passed[f] = std::max(passed[f], a);
            leading = std::max(leading, a);
            if (ahead[q] & p.rooks[US]) v -= ROOK_AHEAD_OF_PASSER;
            if ((f > 0 && passed[f - 1]) || (f < 7 && passed[f + 1])) v += CONNECTED_PASSER;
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
    int v = ROOK_MOBILITY_WEIGHT * rookMobility[popCount(mob & ~es.pawnAttackMap[THEM])] +
            PAWN_ATTACKED * popCount(mob & p.pawns[THEM]);
    int pa = passed[f];
    if (pa > advancement<US>(q)) {
        int pawn = US == WHITE ? pa * 8 + f : (7 - pa) * 8 + f;
        if (!(between[q][pawn] & p.occupied)) {
            v += ROOK_BEHIND_PASSER;
            if (pa < 7 && p.board[pawn + forward] == EMPTY) v += FREE_PASSER_PER_RANK * pa;
        }
    }
    if (advancement<US>(q) == 7 && (p.pawns[US] & squareBit(q - forward))) v -= ROOK_BLOCKING_PAWN;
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
    if (m < alpha - LAZY_MARGIN || m >= beta + LAZY_MARGIN) return m;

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
    if (x < alpha - PARTIAL_LAZY_MARGIN || x > beta + PARTIAL_LAZY_MARGIN) return x;

    for (int i = 0; i < lists.rooks[WHITE].count; i++)
        E += sideRook<WHITE>(p, es, lists.rooks[WHITE].square[i], passedW);
    for (int i = 0; i < lists.rooks[BLACK].count; i++)
        E -= sideRook<BLACK>(p, es, lists.rooks[BLACK].square[i], passedB);

    const int n = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    E += (endgameKingTable[wk] * KING_TABLE_SCALE) / (n + 5) - (endgameKingTable[bk] * KING_TABLE_SCALE) / (n + 5);
    return s * E + m;
}
