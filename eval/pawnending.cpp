#include "eval/pawnending.h"

#include <cstdlib>

#include "engine/makemove.h"
#include "eval/endgamelists.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"

namespace {

// The opposition bonus by the plain difference of the kings' square numbers.
int oppositionValue(int difference) {
    return difference == 2 || difference == 16 ? 30 : 0;
}

// Same file, rank or diagonal, and nothing standing between.
bool openQueenLine(const Position& p, int a, int b) {
    return a != b && lineKind[a][b] != LINE_NONE && !(between[a][b] & p.occupied);
}

int kpkWin(int n) {
    return (200 - n) * 4 - searchPly;
}

}  // namespace

int kingPawnVersusKing(int attackingKing, int defendingKing, int pawn, bool defenderToMove) {
    const int a = attackingKing, d = defendingKing, q = pawn;
    const int f = fileOf(q), r = rankOf(q);
    // A pawn on the last rank is no position of this ending.
    if (r == 7) return KPK_UNKNOWN;
    const int t = defenderToMove ? 1 : 0;
    const int promotion = 56 + f;
    int n = 7 - r;
    if (r == 1) n--;
    const int dQ = kingDistance(d, promotion);
    const int attackerToPawn = kingDistance(a, q);

    if (kingDistance(d, q) == 1 && attackerToPawn != 1) return 1;
    int u = kingDistance(d, q);
    if (dQ <= n + t && u < attackerToPawn - 1 + t) return u;

    if (r == 6) {
        if (kingDistance(a, promotion) == 1) return 800;
        if (d == promotion) {
            if (promotion == Sq::a8 || promotion == Sq::h8) return 0;
            if (!defenderToMove)
                return (kingAttacks[a] & blackPawnAttacks[q]) ? 799 - searchPly : 0;
            return (whitePawnAttacks[a] & squareBit(q)) ? 800 - searchPly : 0;
        }
        if (defenderToMove && (whitePawnAttacks[q] & squareBit(d))) return 0;
    }

    if (r <= 4 && f >= 1 && f <= 6 && fileOf(a) == f && a > q) {
        if (a != q + 8) return kpkWin(n);
        if (d == a + 16) return defenderToMove ? kpkWin(n) : 0;
        if (d == a + 15 || d == a + 17) return defenderToMove ? 0 : kpkWin(n);
    }

    const int ra = rankOf(a), rd = rankOf(d);
    bool symmetric = fileOf(a) + fileOf(d) == 2 * f &&
                     ((ra == r + 2 && rd == r + 2) || (rd == ra + 1 && defenderToMove && ra > r));
    if (!symmetric) {
        if (d == q + 16 && (ra < r || a == d - 17 || a == d - 15)) return 0;
        if (d == q + 8 && a == q - 8) return 0;
        // Beside the pawn on its rank; a bare square difference of 1 would
        // also take the far edge square one rank lower.
        if (ra == r && std::abs(a - q) == 1) {
            if (!defenderToMove && d == a + 16) return 0;
            if (defenderToMove && d == q + 16) return 0;
        }
        if (dQ <= n + t) return KPK_UNKNOWN;
    }
    return kpkWin(n);
}

int evaluatePawnEnding(const Position& p, int alpha, int beta, EvalState& es) {
    es.attackMapsValid = false;
    const Bitboard whitePawns = p.pawns[WHITE], blackPawns = p.pawns[BLACK];
    if (!(whitePawns | blackPawns)) return 0;

    EndgamePieceLists lists;
    buildEndgamePieceLists(p, lists);
    const SquareList& wp = lists.pawns[WHITE];
    const SquareList& bp = lists.pawns[BLACK];

    const bool whiteToMove = p.sideToMove == WHITE;
    const int s = whiteToMove ? 1 : -1;
    const int m = s * (p.material[WHITE] - p.material[BLACK]);
    if (m < alpha - 600 || m >= beta + 600) return m;

    // A hand-made board may lack a king; its square is then stale but
    // must still index the tables.
    const int wk = p.kingSquare[WHITE] & 63, bk = p.kingSquare[BLACK] & 63;

    if (wp.count + bp.count == 1) {
        if (wp.count == 1) {
            int v = kingPawnVersusKing(wk, bk, wp.square[0], !whiteToMove);
            if (v != KPK_UNKNOWN) return whiteToMove ? v : -v;
        } else {
            int v = kingPawnVersusKing(63 - bk, 63 - wk, 63 - bp.square[0], whiteToMove);
            if (v != KPK_UNKNOWN) return whiteToMove ? -v : v;
        }
    }

    // Runners: passed pawns whose promotion square the enemy king cannot
    // reach in time (the rule of the square).
    int w = 0, runnerW = -1;
    bool lineW = false;
    int minFileW = 8, maxFileW = -1;
    for (int i = 0; i < wp.count; i++) {
        int q = wp.square[i], r = rankOf(q), f = fileOf(q);
        if (f < minFileW) minFileW = f;
        if (f > maxFileW) maxFileW = f;
        bool passed = !(rayNorth[q] & (whitePawns | blackPawns)) &&
                      !(adjacentFilesNorth[q] & blackPawns);
        if (!passed || !(r > w || (r == w && !lineW))) continue;
        int promotion = 56 + f;
        if (7 - r < kingDistance(bk, promotion) - (whiteToMove ? 0 : 1)) {
            w = r;
            runnerW = q;
            if (openQueenLine(p, bk, promotion)) lineW = true;
        }
    }
    int b = 0, runnerB = -1;
    bool lineB = false;
    int minFileB = 8, maxFileB = -1;
    for (int i = 0; i < bp.count; i++) {
        int q = bp.square[i], r = rankOf(q), f = fileOf(q);
        if (f < minFileB) minFileB = f;
        if (f > maxFileB) maxFileB = f;
        bool passed = !(raySouth[q] & (whitePawns | blackPawns)) &&
                      !(adjacentFilesSouth[q] & whitePawns);
        int advance = 7 - r;
        if (!passed || !(advance > b || (advance == b && !lineB))) continue;
        int promotion = f;
        if (r < kingDistance(wk, promotion) - (whiteToMove ? 1 : 0)) {
            b = advance;
            runnerB = q;
            if (openQueenLine(p, wk, promotion)) lineB = true;
        }
    }

    // Pawn span: the wider side has the distant majority.
    int E = 0;
    int spanW = wp.count ? maxFileW - minFileW : 0;
    int spanB = bp.count ? maxFileB - minFileB : 0;
    const int wkFile = fileOf(wk), bkFile = fileOf(bk);
    if (spanW > spanB + 2 && spanW > 3) {
        E = 240;
    } else if (spanB > spanW + 2 && spanB > 3) {
        E = -240;
    } else if (std::abs(wkFile - bkFile) > 1) {
        const Bitboard allPawns = whitePawns | blackPawns;
        const Bitboard queenSide = fileMask[0] | fileMask[1] | fileMask[2];
        const Bitboard kingSide = fileMask[5] | fileMask[6] | fileMask[7];
        if (!(allPawns & ~queenSide)) {
            if (wkFile > 3) E -= 10 * (wkFile - 3);
            if (bkFile > 3) E += 10 * (bkFile - 3);
        } else if (!(allPawns & ~kingSide)) {
            if (wkFile < 4) E -= 5 * (4 - wkFile);
            if (bkFile < 4) E += 5 * (4 - bkFile);
        }
    }

    // A runner counts when it outruns the enemy king, or when its own king
    // gets to the square before the promotion square no later than the enemy
    // king gets to the promotion square.
    if (runnerW >= 0) {
        int promotion = 56 + fileOf(runnerW);
        int reach = kingDistance(bk, promotion) - (whiteToMove ? 0 : 1);
        if (!(7 - rankOf(runnerW) < reach || reach >= kingDistance(wk, promotion - 8))) w = 0;
    }
    if (runnerB >= 0) {
        int promotion = fileOf(runnerB);
        int reach = kingDistance(wk, promotion) - (whiteToMove ? 1 : 0);
        if (!(rankOf(runnerB) < reach || reach >= kingDistance(bk, promotion + 8))) b = 0;
    }

    int race = 0;
    if (lineW || lineB) {
        if (w > b + 1) race = 400;
        else if (b > w + 1) race = -400;
        else if (w == b) race = (whiteToMove && lineW) ? 400 : (!whiteToMove && lineB) ? -400 : 0;
        else if (w == b + 1) race = (whiteToMove || lineW) ? 400 : 0;
        else race = (!whiteToMove || lineB) ? -400 : 0;
    } else if (w > b) {
        race = (whiteToMove || w > b + 1) ? 400 : 0;
    } else if (b > w) {
        race = (!whiteToMove || b > w + 1) ? -400 : 0;
    }

    const int n = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    E += (endgameKingTable[wk] * 10) / (n + 5) - (endgameKingTable[bk] * 10) / (n + 5) + race;
    const int opposition = oppositionValue(std::abs(wk - bk));
    E += whiteToMove ? -opposition : opposition;

    buildEndgameAttackMaps(p, es);

    int passedW[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int passedB[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    for (int i = 0; i < wp.count; i++) {
        int q = wp.square[i], r = rankOf(q), f = fileOf(q);
        Bitboard bit = squareBit(q);
        if (!whiteToMove && (es.allAttackMap[BLACK] & bit) && !(es.allAttackMap[WHITE] & bit)) {
            E -= 100;
            continue;
        }
        int v = passedPawnBase[r];
        if (rayNorth[q] & blackPawns) v /= 2;
        bool doubled = (raySouth[q] & whitePawns) != 0;
        if (doubled) v -= 12;
        if (!(adjacentFiles[f] & whitePawns)) {
            v -= (f == 3 || f == 4) ? 22 : 25;
            if (doubled) v -= 5;
        }
        if (!(rayNorth[q] & blackPawns)) {
            v += 5 + (7 * r) / 2;
            if (!(adjacentFilesNorth[q] & blackPawns)) {
                v += 7 * r;
                passedW[f] = r;
                if (es.pawnAttackMap[WHITE] & bit) v += 20;
            }
        }
        E += v;
    }
    for (int i = 0; i < bp.count; i++) {
        int q = bp.square[i], r = rankOf(q), f = fileOf(q);
        int advance = 7 - r;
        Bitboard bit = squareBit(q);
        if (whiteToMove && (es.allAttackMap[WHITE] & bit) && !(es.allAttackMap[BLACK] & bit)) {
            E += 100;
            continue;
        }
        int v = passedPawnBase[advance];
        if (raySouth[q] & whitePawns) v /= 2;
        bool doubled = (rayNorth[q] & blackPawns) != 0;
        if (doubled) v -= 12;
        if (!(adjacentFiles[f] & blackPawns)) {
            v -= (f == 3 || f == 4) ? 22 : 25;
            if (doubled) v -= 5;
        }
        if (!(raySouth[q] & whitePawns)) {
            v += 5 + (7 * advance) / 2;
            if (!(adjacentFilesSouth[q] & whitePawns)) {
                v += 7 * advance;
                if (r < passedB[f]) passedB[f] = r;
                if (es.pawnAttackMap[BLACK] & bit) v += 20;
            }
        }
        E -= v;
    }

    for (int f = 0; f < 7; f++) {
        if (passedW[f] && passedW[f + 1] && std::abs(passedW[f] - passedW[f + 1]) < 2)
            E += 6 * (passedW[f] + passedW[f + 1]);
        if (passedB[f] != 7 && passedB[f + 1] != 7 && std::abs(passedB[f] - passedB[f + 1]) < 2)
            E += 6 * (passedB[f] + passedB[f + 1] - 14);
    }

    es.attackMapsValid = true;
    return s * E + m;
}
