#include "eval/pawnending.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "engine/makemove.h"
#include "eval/endgamelists.h"
#include "eval/endgamemaps.h"
#include "eval/evaltables.h"

namespace {

// Material outside the window by this much ends the evaluation.
constexpr int LAZY_MARGIN = 600;

// King and pawn against king: the pawn queens (one less when the attacker
// to move must first step aside), and the win by the plies the pawn still
// needs, WIN_SCALE * (WIN_BASE - plies).
constexpr int KPK_QUEENS = 800;
constexpr int KPK_QUEENS_AFTER_STEP = 799;
constexpr int KPK_WIN_BASE = 200;
constexpr int KPK_WIN_SCALE = 4;

// The wider pawn span (distant majority); kings kept from the centre when
// all pawns stand on one wing, per file, on the queen side and on the king
// side; a race won by a runner; the opposition.
constexpr int WIDER_SPAN = 240;
constexpr int QUEEN_WING_KING_FILE = 10;
constexpr int KING_WING_KING_FILE = 5;
constexpr int RACE_WON = 400;
constexpr int OPPOSITION = 30;
// The king table counts KING_TABLE_SCALE / (pieces + 5) times.
constexpr int KING_TABLE_SCALE = 10;

// Pawns: one the enemy to move can take, doubled, isolated (on the d- and
// e-files, elsewhere, and more when also doubled); not blocked (base and
// half of this per rank), passed (per rank), defended by a pawn when
// passed; connected passers per rank of each.
constexpr int HANGING_PAWN = 100;
constexpr int DOUBLED_PAWN = 12;
constexpr int ISOLATED_CENTRE_PAWN = 22;
constexpr int ISOLATED_PAWN = 25;
constexpr int ISOLATED_DOUBLED_PAWN = 5;
constexpr int FREE_FILE_BASE = 5;
constexpr int PASSED_PER_RANK = 7;
constexpr int DEFENDED_PASSER = 20;
constexpr int CONNECTED_PER_RANK = 6;

// The opposition bonus by the plain difference of the kings' square numbers.
int oppositionValue(int difference) {
    return difference == 2 || difference == 16 ? OPPOSITION : 0;
}

// Same file, rank or diagonal, and nothing standing between.
bool openQueenLine(const Position& p, int a, int b) {
    return a != b && lineKind[a][b] != LINE_NONE && !(between[a][b] & p.occupied);
}

int kpkWin(int n, int ply) {
    return (KPK_WIN_BASE - n) * KPK_WIN_SCALE - ply;
}

// Relative rank (advancement) of a square from a side's point of view.
template <int US>
constexpr int advancement(int sq) {
    return US == WHITE ? rankOf(sq) : 7 - rankOf(sq);
}

// A side's runner: the passed pawn whose promotion square the enemy king
// cannot reach in time (the rule of the square), and the files its pawns
// span. Pawns are visited in list order, White's least advanced first and
// Black's most advanced first: a line flag stays raised when a more advanced
// runner replaces the one that raised it, which only White's order allows.
struct Runner {
    int advance = 0;   // the runner's advancement, 0 for none
    int square = -1;
    bool line = false;  // the enemy king and the promotion square share an open line
    int minFile = 8, maxFile = -1;
};

template <int US>
Runner findRunner(const Position& p, const SquareList& list, bool whiteToMove) {
    constexpr int THEM = US ^ 1;
    const Bitboard* ahead = US == WHITE ? rayNorth : raySouth;
    const Bitboard* adjacentAhead = US == WHITE ? adjacentFilesNorth : adjacentFilesSouth;
    const Bitboard allPawns = p.pawns[WHITE] | p.pawns[BLACK];
    const int theirKing = p.kingSquare[THEM] & 63;
    const int themToMove = (whiteToMove ? WHITE : BLACK) == THEM ? 1 : 0;
    Runner run;
    for (int i = 0; i < list.count; i++) {
        int q = list.square[i], f = fileOf(q), a = advancement<US>(q);
        run.minFile = std::min(run.minFile, f);
        run.maxFile = std::max(run.maxFile, f);
        bool passed = !(ahead[q] & allPawns) && !(adjacentAhead[q] & p.pawns[THEM]);
        if (!passed || !(a > run.advance || (a == run.advance && !run.line))) continue;
        int promotion = US == WHITE ? 56 + f : f;
        if (7 - a < kingDistance(theirKing, promotion) - themToMove) {
            run.advance = a;
            run.square = q;
            if (openQueenLine(p, theirKing, promotion)) run.line = true;
        }
    }
    return run;
}

// A runner counts when it outruns the enemy king, or when its own king gets
// to the square before the promotion square no later than the enemy king
// gets to the promotion square.
template <int US>
bool runnerHolds(const Position& p, const Runner& run, bool whiteToMove) {
    constexpr int THEM = US ^ 1;
    const int promotion = US == WHITE ? 56 + fileOf(run.square) : fileOf(run.square);
    const int beforePromotion = US == WHITE ? promotion - 8 : promotion + 8;
    const int themToMove = (whiteToMove ? WHITE : BLACK) == THEM ? 1 : 0;
    int reach = kingDistance(p.kingSquare[THEM] & 63, promotion) - themToMove;
    return 7 - advancement<US>(run.square) < reach || reach >= kingDistance(p.kingSquare[US] & 63, beforePromotion);
}

// One side's pawns in its own favour, after the pawn-and-king maps; passed[f]
// receives the advancement of its most advanced passed pawn on file f.
template <int US>
int sidePawns(const Position& p, const EvalState& es, const SquareList& list, bool whiteToMove, int passed[8]) {
    constexpr int THEM = US ^ 1;
    const Bitboard* ahead = US == WHITE ? rayNorth : raySouth;
    const Bitboard* behind = US == WHITE ? raySouth : rayNorth;
    const Bitboard* adjacentAhead = US == WHITE ? adjacentFilesNorth : adjacentFilesSouth;
    const Bitboard own = p.pawns[US], enemy = p.pawns[THEM];
    const bool themToMove = (whiteToMove ? WHITE : BLACK) == THEM;
    int total = 0;
    for (int i = 0; i < list.count; i++) {
        int q = list.square[i], f = fileOf(q), a = advancement<US>(q);
        Bitboard bit = squareBit(q);
        if (themToMove && (es.allAttackMap[THEM] & bit) && !(es.allAttackMap[US] & bit)) {
            total -= HANGING_PAWN;
            continue;
        }
        int v = passedPawnBase[a];
        if (ahead[q] & enemy) v /= 2;
        bool doubled = (behind[q] & own) != 0;
        if (doubled) v -= DOUBLED_PAWN;
        if (!(adjacentFiles[f] & own)) {
            v -= (f == 3 || f == 4) ? ISOLATED_CENTRE_PAWN : ISOLATED_PAWN;
            if (doubled) v -= ISOLATED_DOUBLED_PAWN;
        }
        if (!(ahead[q] & enemy)) {
            v += FREE_FILE_BASE + (PASSED_PER_RANK * a) / 2;
            if (!(adjacentAhead[q] & enemy)) {
                v += PASSED_PER_RANK * a;
                passed[f] = std::max(passed[f], a);
                if (es.pawnAttackMap[US] & bit) v += DEFENDED_PASSER;
            }
        }
        total += v;
    }
    return total;
}

// Connected passed pawns: neighbouring files, at most one rank apart.
int connectedPassers(const int passed[8]) {
    int total = 0;
    for (int f = 0; f < 7; f++)
        if (passed[f] && passed[f + 1] && std::abs(passed[f] - passed[f + 1]) < 2)
            total += CONNECTED_PER_RANK * (passed[f] + passed[f + 1]);
    return total;
}

}  // namespace

int kingPawnVersusKing(int attackingKing, int defendingKing, int pawn, bool defenderToMove, int ply) {
    assert(attackingKing >= 0 && attackingKing < 64 && defendingKing >= 0 && defendingKing < 64);
    assert(pawn >= 0 && pawn < 64);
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
        if (kingDistance(a, promotion) == 1) return KPK_QUEENS;
        if (d == promotion) {
            if (promotion == Sq::a8 || promotion == Sq::h8) return 0;
            if (!defenderToMove)
                return (kingAttacks[a] & blackPawnAttacks[q]) ? KPK_QUEENS_AFTER_STEP - ply : 0;
            return (whitePawnAttacks[a] & squareBit(q)) ? KPK_QUEENS - ply : 0;
        }
        if (defenderToMove && (whitePawnAttacks[q] & squareBit(d))) return 0;
    }

    if (r <= 4 && f >= 1 && f <= 6 && fileOf(a) == f && a > q) {
        if (a != q + 8) return kpkWin(n, ply);
        if (d == a + 16) return defenderToMove ? kpkWin(n, ply) : 0;
        if (d == a + 15 || d == a + 17) return defenderToMove ? 0 : kpkWin(n, ply);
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
    return kpkWin(n, ply);
}

int evaluatePawnEnding(const EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es) {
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
    if (m < alpha - LAZY_MARGIN || m >= beta + LAZY_MARGIN) return m;

    // A hand-made board may lack a king; its square is then stale but
    // must still index the tables.
    const int wk = p.kingSquare[WHITE] & 63, bk = p.kingSquare[BLACK] & 63;

    if (wp.count + bp.count == 1) {
        if (wp.count == 1) {
            int v = kingPawnVersusKing(wk, bk, wp.square[0], !whiteToMove, ec.ply);
            if (v != KPK_UNKNOWN) return whiteToMove ? v : -v;
        } else {
            int v = kingPawnVersusKing(63 - bk, 63 - wk, 63 - bp.square[0], whiteToMove, ec.ply);
            if (v != KPK_UNKNOWN) return whiteToMove ? -v : v;
        }
    }

    Runner white = findRunner<WHITE>(p, wp, whiteToMove);
    Runner black = findRunner<BLACK>(p, bp, whiteToMove);
    int w = white.advance, b = black.advance;
    const bool lineW = white.line, lineB = black.line;

    // Pawn span: the wider side has the distant majority.
    int E = 0;
    int spanW = wp.count ? white.maxFile - white.minFile : 0;
    int spanB = bp.count ? black.maxFile - black.minFile : 0;
    const int wkFile = fileOf(wk), bkFile = fileOf(bk);
    if (spanW > spanB + 2 && spanW > 3) {
        E = WIDER_SPAN;
    } else if (spanB > spanW + 2 && spanB > 3) {
        E = -WIDER_SPAN;
    } else if (std::abs(wkFile - bkFile) > 1) {
        const Bitboard allPawns = whitePawns | blackPawns;
        const Bitboard queenSide = fileMask[0] | fileMask[1] | fileMask[2];
        const Bitboard kingSide = fileMask[5] | fileMask[6] | fileMask[7];
        if (!(allPawns & ~queenSide)) {
            if (wkFile > 3) E -= QUEEN_WING_KING_FILE * (wkFile - 3);
            if (bkFile > 3) E += QUEEN_WING_KING_FILE * (bkFile - 3);
        } else if (!(allPawns & ~kingSide)) {
            if (wkFile < 4) E -= KING_WING_KING_FILE * (4 - wkFile);
            if (bkFile < 4) E += KING_WING_KING_FILE * (4 - bkFile);
        }
    }

    if (white.square >= 0 && !runnerHolds<WHITE>(p, white, whiteToMove)) w = 0;
    if (black.square >= 0 && !runnerHolds<BLACK>(p, black, whiteToMove)) b = 0;

    int race = 0;
    if (lineW || lineB) {
        if (w > b + 1) race = RACE_WON;
        else if (b > w + 1) race = -RACE_WON;
        else if (w == b) race = (whiteToMove && lineW) ? RACE_WON : (!whiteToMove && lineB) ? -RACE_WON : 0;
        else if (w == b + 1) race = (whiteToMove || lineW) ? RACE_WON : 0;
        else race = (!whiteToMove || lineB) ? -RACE_WON : 0;
    } else if (w > b) {
        race = (whiteToMove || w > b + 1) ? RACE_WON : 0;
    } else if (b > w) {
        race = (!whiteToMove || b > w + 1) ? -RACE_WON : 0;
    }

    const int n = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    E += (endgameKingTable[wk] * KING_TABLE_SCALE) / (n + 5) - (endgameKingTable[bk] * KING_TABLE_SCALE) / (n + 5) +
         race;
    const int opposition = oppositionValue(std::abs(wk - bk));
    E += whiteToMove ? -opposition : opposition;

    buildEndgameAttackMaps(p, es);

    int passedW[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int passedB[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    E += sidePawns<WHITE>(p, es, wp, whiteToMove, passedW) - sidePawns<BLACK>(p, es, bp, whiteToMove, passedB);
    E += connectedPassers(passedW) - connectedPassers(passedB);

    es.attackMapsValid = true;
    return s * E + m;
}
