#include "search/exchange.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/makemove.h"

namespace {

// Room for every square: each square enters an exchange at most once.
struct ExchangeList {
    ExchangeEntry entry[64];
    int count;
};

bool onDiagonal(int kind) { return kind == LINE_DIAG_A1H8 || kind == LINE_DIAG_A8H1; }
bool onRankOrFile(int kind) { return kind == LINE_RANK || kind == LINE_FILE; }

// The squares beyond a square in each line step (index step + 9): the
// ray that leads away from the target.
struct StepRays {
    const Bitboard* ray[19];
};

constexpr StepRays makeStepRays() {
    StepRays r{};
    r.ray[-9 + 9] = raySouthWest;
    r.ray[-8 + 9] = raySouth;
    r.ray[-7 + 9] = raySouthEast;
    r.ray[-1 + 9] = rayWest;
    r.ray[1 + 9] = rayEast;
    r.ray[7 + 9] = rayNorthWest;
    r.ray[8 + 9] = rayNorth;
    r.ray[9 + 9] = rayNorthEast;
    return r;
}

constexpr StepRays stepRays = makeStepRays();

// The slider standing behind the piece on a, seen from the target t: the
// first occupied square beyond a on their line, added when it moves along
// that line, whatever its colour.
void addXray(const Position& p, int t, int a, Bitboard& set) {
    int step = lineStep[t][a];
    if (a == t || step == 0) return;
    Bitboard beyond = stepRays.ray[step + 9][a] & p.occupied;
    if (!beyond) return;
    int sq = step > 0 ? bitScan(beyond) : 63 - std::countl_zero(beyond);
    int type = p.board[sq] & 63;
    bool straight = onRankOrFile(lineKind[t][a]);
    if (straight ? (type == ROOK || type == QUEEN) : (type == BISHOP || type == QUEEN)) set |= bitMask[sq];
}

// Takes the squares of set from the lowest up into the list of each piece's
// colour, adding the slider behind each piece that attacks along a line.
// Squares already in seen are not taken again.
void collect(const Position& p, int t, Bitboard set, Bitboard& seen, ExchangeList lists[2]) {
    while (set) {
        int a = bitScan(set);
        set &= set - 1;
        if (seen & bitMask[a]) continue;
        seen |= bitMask[a];
        int code = p.board[a];
        int type = code & 63;
        ExchangeList& list = lists[(code & BLACK_BIT) ? BLACK : WHITE];
        assert(list.count < 64);  // each square is taken once
        list.entry[list.count++] = ExchangeEntry{a, pieceValue[type]};
        int kind = lineKind[t][a];
        if ((onDiagonal(kind) && (type == PAWN || type == BISHOP || type == QUEEN)) ||
            (onRankOrFile(kind) && (type == ROOK || type == QUEEN)))
            addXray(p, t, a, set);
    }
}

// Most valuable first, so that the exchange, which takes entries from the
// end, captures with the cheapest piece first. The list is reversed before
// the sort and a piece never passes another on its own ray from the target,
// so a piece behind another is used after it.
void orderAttackers(ExchangeList& list, int t) {
    if (list.count < 2) return;
    std::reverse(list.entry, list.entry + list.count);
    for (int i = 0; i < list.count; i++) {
        int best = i;
        for (int j = i + 1; j < list.count; j++)
            if (list.entry[j].value > list.entry[best].value &&
                lineStep[t][list.entry[j].square] != lineStep[t][list.entry[best].square])
                best = j;
        std::swap(list.entry[i], list.entry[best]);
    }
}

}  // namespace

int swapOff(int v, const ExchangeEntry* a, int aCount, const ExchangeEntry* b, int bCount) {
    if (aCount == 0) return 0;
    if (bCount == 0) return v;
    int reply = swapOff(a[aCount - 1].value, b, bCount, a, aCount - 1);
    return std::max(0, v - reply);
}

int staticExchange(const Position& p, int from, int to) {
    int mover = p.board[from];
    int captured = p.board[to];
    int valueCaptured = pieceValue[captured & 63];
    int valueMover = pieceValue[mover & 63];

    Bitboard set = attackersOfBoth(p, to);
    if ((mover & 63) != KING) addXray(p, to, from, set);
    set &= ~bitMask[from];
    int us = p.sideToMove == BLACK ? BLACK : WHITE;
    Bitboard theirs = us == WHITE ? p.blackPieces : p.whitePieces;
    if (!(set & theirs)) return valueCaptured;

    ExchangeList lists[2];
    lists[WHITE].count = lists[BLACK].count = 0;
    Bitboard seen = bitMask[from];
    collect(p, to, set, seen, lists);
    ExchangeList& own = lists[us];
    ExchangeList& other = lists[us ^ 1];
    orderAttackers(own, to);
    orderAttackers(other, to);
    if (other.count == 0) return valueCaptured;
    if (own.count == 0) return valueCaptured - valueMover;
    int regain = swapOff(other.entry[other.count - 1].value, own.entry, own.count, other.entry, other.count - 1);
    return valueCaptured - std::max(0, valueMover - regain);
}

int captureGainOnSquare(const Position& p, int square) {
    int code = p.board[square];
    int us = p.sideToMove == BLACK ? BLACK : WHITE;
    if (!code || ((code & BLACK_BIT) ? BLACK : WHITE) == us) return 0;
    Bitboard attackers = attackersOf(p, square, us);
    if (!attackers) return 0;
    Bitboard defenders = attackersOf(p, square, us ^ 1);
    int value = pieceValue[code & 63];
    if (!defenders) return value;

    ExchangeList lists[2];
    lists[WHITE].count = lists[BLACK].count = 0;
    Bitboard seen = 0;
    collect(p, square, attackers, seen, lists);
    collect(p, square, defenders, seen, lists);
    orderAttackers(lists[us], square);
    orderAttackers(lists[us ^ 1], square);
    return swapOff(value, lists[us].entry, lists[us].count, lists[us ^ 1].entry, lists[us ^ 1].count);
}
