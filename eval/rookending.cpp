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
    const Bitboard whitePawns = p.pawns[WHITE], blackPawns = p.pawns[BLACK];
    // A hand-made board may lack a king; its square is then stale but
    // must still index the tables.
    const int wk = p.kingSquare[WHITE] & 63, bk = p.kingSquare[BLACK] & 63;
    int E = 0;

    int passedW[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int highestPassed = -1, lowPromotion = 64, highPromotion = -1;
    for (int i = 0; i < wp.count; i++) {
        int q = wp.square[i], r = rankOf(q), f = fileOf(q);
        int v = 5 * r;
        if (raySouth[q] & whitePawns) v -= 12;
        if (!(adjacentFiles[f] & whitePawns)) v -= 15;
        if (!(rayNorth[q] & blackPawns)) v += (7 * r) / 2;
        if (!(rayNorth[q] & blackPawns) && !(adjacentFilesNorth[q] & blackPawns)) {
            v += 7 * r + 5;
            passedW[f] = r;
            if (r > highestPassed) highestPassed = r;
            if (rayNorth[q] & p.rooks[WHITE]) v -= 20;
            if ((f > 0 && passedW[f - 1]) || (f < 7 && passedW[f + 1])) v += 35;
            if (r == highestPassed) {
                lowPromotion = std::min(lowPromotion, 56 + f);
                highPromotion = std::max(highPromotion, 56 + f);
            }
        }
        E += v;
    }
    if (highPromotion >= 0) E += kingRace(wk, bk, lowPromotion, highPromotion);

    int passedB[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    int lowestPassed = 8;
    lowPromotion = 64;
    highPromotion = -1;
    for (int i = 0; i < bp.count; i++) {
        int q = bp.square[i], r = rankOf(q), f = fileOf(q);
        int advance = 7 - r;
        int v = 5 * advance;
        if (rayNorth[q] & blackPawns) v -= 12;
        if (!(adjacentFiles[f] & blackPawns)) v -= 15;
        if (!(raySouth[q] & whitePawns)) v += (7 * advance) / 2;
        if (!(raySouth[q] & whitePawns) && !(adjacentFilesSouth[q] & whitePawns)) {
            v += 7 * advance + 5;
            passedB[f] = std::min(passedB[f], r);
            if (r < lowestPassed) lowestPassed = r;
            if (raySouth[q] & p.rooks[BLACK]) v -= 20;
            if ((f > 0 && passedB[f - 1] != 7) || (f < 7 && passedB[f + 1] != 7)) v += 35;
            if (r == lowestPassed) {
                lowPromotion = std::min(lowPromotion, f);
                highPromotion = std::max(highPromotion, f);
            }
        }
        E -= v;
    }
    if (highPromotion >= 0) E -= kingRace(bk, wk, lowPromotion, highPromotion);

    const int x = s * E + m;
    if (x < alpha - 90 || x > beta + 90) return x;

    for (int i = 0; i < lists.rooks[WHITE].count; i++) {
        int q = lists.rooks[WHITE].square[i], f = fileOf(q);
        Bitboard mob = es.attacks[q] & ~p.whitePieces;
        E += 2 * rookMobility[popCount(mob & ~es.pawnAttackMap[BLACK])] + 10 * popCount(mob & blackPawns);
        int pr = passedW[f];
        if (pr > rankOf(q)) {
            int pawn = pr * 8 + f;
            if (!(between[q][pawn] & p.occupied)) {
                E += 40;
                if (pr < 7 && p.board[pawn + 8] == EMPTY) E += 20 * pr;
            }
        }
        if (rankOf(q) == 7 && (whitePawns & squareBit(q - 8))) E -= 25;
    }
    for (int i = 0; i < lists.rooks[BLACK].count; i++) {
        int q = lists.rooks[BLACK].square[i], f = fileOf(q);
        Bitboard mob = es.attacks[q] & ~p.blackPieces;
        E -= 2 * rookMobility[popCount(mob & ~es.pawnAttackMap[WHITE])] + 10 * popCount(mob & whitePawns);
        int pr = passedB[f];
        if (pr < rankOf(q)) {
            int pawn = pr * 8 + f;
            if (!(between[q][pawn] & p.occupied)) {
                E -= 40;
                if (pr > 0 && p.board[pawn - 8] == EMPTY) E -= 20 * (7 - pr);
            }
        }
        if (rankOf(q) == 0 && (blackPawns & squareBit(q + 8))) E += 25;
    }

    const int n = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    E += (endgameKingTable[wk] * 10) / (n + 5) - (endgameKingTable[bk] * 10) / (n + 5);
    return s * E + m;
}
