#include "egtb/tbindex.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "egtb/tbclasses.h"
#include "engine/makemove.h"

// Whether the builder reports the size of every enumeration it makes (on
// standard error: a developer's aid, not the program's output).
static const bool indexDebug = false;

namespace {

// The two kinds of class: without pawns the board has eight symmetries,
// with pawns only the left-right mirror.
enum : int { PAWNLESS, WITH_PAWNS, KINDS };

// Enumeration letters. The first group of pieces is enumerated together
// with the king pair and leaves out, besides the two kings' squares, the
// squares where a piece of the side to move would stand beside, or give a
// knight's or pawn's check to, the king that is not to move (a distant check
// can be blocked, so it depends on more than one square and stays in).
// P is a pawn of the side to move, p one of the other side (which may give
// check), X any other piece of the side not to move.
enum : int { L_P, L_p, L_N, L_B, L_R, L_Q, L_X, LETTERS };
const char letterNames[LETTERS + 1] = "PpNBRQX";

constexpr int MAX_GROUPS = 4;
constexpr int MAX_LIKE = 3;
constexpr int MAX_TAKEN = 8;
constexpr int PAWN_FIRST = 8;
constexpr int PAWN_SQUARES = 48;
// En passant: the side to move's pawn on the fifth rank beside the pawn that
// has just gone two squares, one of 14 pairs, enumerated with the king pair.
constexpr int EP_PAIRS = 14;
constexpr int FIFTH_RANK_START = 32;
constexpr int SIXTH_RANK_START = 40;

struct Group {
    int type;       // TB_PAWN .. TB_QUEEN
    int count;      // like pieces, 1 to 3
    bool mover;     // belongs to the side to move
    uint64_t size;  // positions of the group behind the ones before it
};

struct Layout {
    int kind;
    int letter;  // of the first group
    int groups;
    Group group[MAX_GROUPS];
    // En-passant enumeration: the groups left when the two pawns are taken.
    bool enPassant;
    int epGroups;
    Group epGroup[MAX_GROUPS];
    uint64_t ordinaryRange;
    uint64_t range;
};

int16_t kingPair[KINDS][64][64];
uint8_t pairFirst[KINDS][PAWN_KING_PAIRS];
uint8_t pairSecond[KINDS][PAWN_KING_PAIRS];
int pairCount[KINDS];

// Rank of a square among the allowed squares of a letter for the square of
// the king not to move (255: not allowed), and the allowed squares in order.
uint8_t allowedRank[LETTERS][64][64];
uint8_t allowedSquare[LETTERS][64][64];
uint8_t allowedCount[LETTERS][64];
// Base offset of each king pair per kind, letter and number of like pieces;
// entry pairCount holds the total.
uint32_t pairBase[KINDS][LETTERS][MAX_LIKE][PAWN_KING_PAIRS + 1];

Layout layouts[TB_CLASS_COUNT + 1][2];
bool built = false;

int fileOf(int s) { return s & 7; }
int rankOf(int s) { return s >> 3; }
bool touching(int a, int b) { return std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b))) <= 1; }
int reflect(int s) { return (fileOf(s) << 3) | rankOf(s); }

uint64_t choose(int n, int k) {
    if (n < k || n < 0) return 0;
    uint64_t r = 1;
    for (int i = 0; i < k; i++) r = r * (uint64_t)(n - i) / (uint64_t)(i + 1);
    return r;
}

// Like pieces on reduced ranks r[0] < r[1] < ... numbered in colex order.
uint64_t combination(const int* r, int k) {
    uint64_t index = 0;
    for (int i = 0; i < k; i++) index += choose(r[i], i + 1);
    return index;
}

void uncombination(uint64_t index, int k, int* r) {
    for (int i = k - 1; i >= 0; i--) {
        int q = i;
        while (choose(q + 1, i + 1) <= index) q++;
        index -= choose(q, i + 1);
        r[i] = q;
    }
}

bool letterAllows(int letter, int king, int s) {
    if (s == king) return false;
    int df = std::abs(fileOf(s) - fileOf(king)), dr = std::abs(rankOf(s) - rankOf(king));
    bool pawnSquare = s >= PAWN_FIRST && s < PAWN_FIRST + PAWN_SQUARES;
    switch (letter) {
        case L_P: return pawnSquare && !(rankOf(king) == rankOf(s) + 1 && df == 1);
        case L_p: return pawnSquare;
        case L_N: return !((df == 1 && dr == 2) || (df == 2 && dr == 1));
        case L_B: return !(df == 1 && dr == 1);
        case L_R: return !(df + dr == 1);
        case L_Q: return !(df <= 1 && dr <= 1);
        default: return true;
    }
}

void buildKingPairs() {
    static const int triangle[] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
    memset(kingPair, 0xff, sizeof kingPair);
    int n = 0;
    for (int a : triangle)
        for (int b = 0; b < 64; b++) {
            if (b == a || touching(a, b)) continue;
            if (fileOf(a) == rankOf(a) && rankOf(b) > fileOf(b)) continue;
            kingPair[PAWNLESS][a][b] = (int16_t)n;
            pairFirst[PAWNLESS][n] = (uint8_t)a;
            pairSecond[PAWNLESS][n++] = (uint8_t)b;
        }
    pairCount[PAWNLESS] = n;
    n = 0;
    for (int a = 0; a < 64; a++) {
        if (fileOf(a) > 3) continue;
        for (int b = 0; b < 64; b++) {
            if (b == a || touching(a, b)) continue;
            kingPair[WITH_PAWNS][a][b] = (int16_t)n;
            pairFirst[WITH_PAWNS][n] = (uint8_t)a;
            pairSecond[WITH_PAWNS][n++] = (uint8_t)b;
        }
    }
    pairCount[WITH_PAWNS] = n;
}

void buildEnumerations() {
    for (int letter = 0; letter < LETTERS; letter++)
        for (int king = 0; king < 64; king++) {
            int n = 0;
            for (int s = 0; s < 64; s++) {
                allowedRank[letter][king][s] = 255;
                if (!letterAllows(letter, king, s)) continue;
                allowedRank[letter][king][s] = (uint8_t)n;
                allowedSquare[letter][king][n++] = (uint8_t)s;
            }
            allowedCount[letter][king] = (uint8_t)n;
        }
    for (int kind = 0; kind < KINDS; kind++)
        for (int letter = 0; letter < LETTERS; letter++)
            for (int like = 1; like <= MAX_LIKE; like++) {
                uint32_t* base = pairBase[kind][letter][like - 1];
                uint64_t total = 0;
                for (int kp = 0; kp < pairCount[kind]; kp++) {
                    base[kp] = (uint32_t)total;
                    int a = pairFirst[kind][kp], b = pairSecond[kind][kp];
                    int n = allowedCount[letter][b] - (allowedRank[letter][b][a] != 255);
                    total += choose(n, like);
                }
                base[pairCount[kind]] = (uint32_t)total;
                if (indexDebug) {
                    char c = letterNames[letter];
                    const char* prefix = kind == PAWNLESS ? "pawnless " : "";
                    if (like == 1) fprintf(stderr, "%s%c - %ld enumerated positions\n", prefix, c, (long)total);
                    if (like == 2) fprintf(stderr, "%s%c%c - %ld enumerated positions\n", prefix, c, c, (long)total);
                    if (like == 3)
                        fprintf(stderr, "%s%c%c%c - %ld enumerated positions\n", prefix, c, c, c, (long)total);
                }
            }
}

// Domain of a group behind the first: pawns take 48 squares and leave out
// the earlier pawns only; other pieces take 64 and leave out the kings and
// every earlier piece. Squares that only may fall into the domain are not
// left out, so that the group's size stays the same for every position.
uint64_t groupSize(const Group& g, int earlierPawns, int earlierPieces) {
    if (g.type == TB_PAWN) return choose(PAWN_SQUARES - earlierPawns, g.count);
    return choose(64 - 2 - earlierPieces, g.count);
}

void buildLayout(int c, int s) {
    Layout& L = layouts[c][s];
    memset(&L, 0, sizeof L);
    int sides[2] = {s, 1 - s};
    bool anyPawn = classPieceCount(c, 0, TB_PAWN) + classPieceCount(c, 1, TB_PAWN) > 0;
    L.kind = anyPawn ? WITH_PAWNS : PAWNLESS;
    for (int who = 0; who < 2; who++)
        for (int type = TB_QUEEN; type >= TB_PAWN; type--) {
            int n = classPieceCount(c, sides[who], type);
            if (n) L.group[L.groups++] = Group{type, n, who == 0, 0};
        }
    static const int moverLetters[TB_PIECE_TYPES] = {L_P, L_N, L_B, L_R, L_Q};
    const Group& first = L.group[0];
    L.letter = first.mover ? moverLetters[first.type] : (first.type == TB_PAWN ? L_p : L_X);

    int pawns = first.type == TB_PAWN ? first.count : 0, pieces = first.count;
    uint64_t range = pairBase[L.kind][L.letter][first.count - 1][pairCount[L.kind]];
    for (int g = 1; g < L.groups; g++) {
        L.group[g].size = groupSize(L.group[g], pawns, pieces);
        range *= L.group[g].size;
        pieces += L.group[g].count;
        if (L.group[g].type == TB_PAWN) pawns += L.group[g].count;
    }
    L.ordinaryRange = L.range = range;

    L.enPassant = classPieceCount(c, s, TB_PAWN) > 0 && classPieceCount(c, 1 - s, TB_PAWN) > 0;
    if (!L.enPassant) return;
    range = (uint64_t)pairCount[WITH_PAWNS] * EP_PAIRS;
    pawns = pieces = 2;
    for (int g = 0; g < L.groups; g++) {
        Group e = L.group[g];
        if (e.type == TB_PAWN) e.count--;
        if (!e.count) continue;
        e.size = groupSize(e, pawns, pieces);
        range *= e.size;
        pieces += e.count;
        if (e.type == TB_PAWN) pawns += e.count;
        L.epGroup[L.epGroups++] = e;
    }
    L.range += range;
}

// The squares of a position in the frame the enumeration works in.
struct Frame {
    int moverKing, otherKing;
    int squares[MAX_GROUPS][MAX_LIKE];
};

// Rank of a square of a group behind the first among the squares its
// domain leaves open; -1 when it is outside the domain or taken.
int reducedRank(int type, int s, const int* taken, int takenCount) {
    int r = s;
    if (type == TB_PAWN) {
        if (s < PAWN_FIRST || s >= PAWN_FIRST + PAWN_SQUARES) return -1;
        r -= PAWN_FIRST;
    }
    for (int i = 0; i < takenCount; i++) {
        if (taken[i] == s) return -1;
        if (taken[i] < s) r--;
    }
    return r;
}

int squareOfRank(int type, int r, const int* taken, int takenCount) {
    for (int s = type == TB_PAWN ? PAWN_FIRST : 0;; s++) {
        bool free = true;
        for (int i = 0; i < takenCount; i++) free &= taken[i] != s;
        if (free && r-- == 0) return s;
    }
}

// The later groups of an enumeration, in order, onto an index.
uint64_t addGroups(uint64_t index, const Group* groups, int count, const int squares[][MAX_LIKE], int* pawnsTaken,
                   int pawnCount, int* piecesTaken, int pieceCount) {
    for (int g = 0; g < count; g++) {
        const Group& G = groups[g];
        int r[MAX_LIKE];
        for (int i = 0; i < G.count; i++) {
            int s = squares[g][i];
            r[i] = G.type == TB_PAWN ? reducedRank(G.type, s, pawnsTaken, pawnCount)
                                     : reducedRank(G.type, s, piecesTaken, pieceCount);
            if (r[i] < 0 || (i > 0 && s == squares[g][i - 1])) return TB_NO_INDEX;
        }
        index = index * G.size + combination(r, G.count);
        for (int i = 0; i < G.count && pieceCount < MAX_TAKEN; i++) {
            piecesTaken[pieceCount++] = squares[g][i];
            if (G.type == TB_PAWN) pawnsTaken[pawnCount++] = squares[g][i];
        }
    }
    return index;
}

// Squares of later groups back from their combination numbers, in order.
void placeGroups(const Group* groups, int count, const uint64_t* parts, int squares[][MAX_LIKE], int* pawnsTaken,
                 int pawnCount, int* piecesTaken, int pieceCount) {
    for (int g = 0; g < count; g++) {
        const Group& G = groups[g];
        int r[MAX_LIKE];
        uncombination(parts[g], G.count, r);
        for (int i = 0; i < G.count; i++)
            squares[g][i] = G.type == TB_PAWN ? squareOfRank(G.type, r[i], pawnsTaken, pawnCount)
                                              : squareOfRank(G.type, r[i], piecesTaken, pieceCount);
        for (int i = 0; i < G.count && pieceCount < MAX_TAKEN; i++) {
            piecesTaken[pieceCount++] = squares[g][i];
            if (G.type == TB_PAWN) pawnsTaken[pawnCount++] = squares[g][i];
        }
    }
}

uint64_t indexOf(int c, int s, const TablebasePieceList& first, const TablebasePieceList& second, int ep,
                 bool flip) {
    const Layout& L = layouts[c][s];
    const TablebasePieceList& mover = s == 0 ? first : second;
    const TablebasePieceList& other = s == 0 ? second : first;
    if (mover.square[TB_KING_SLOT] > 63 || other.square[TB_KING_SLOT] > 63) return TB_NO_INDEX;
    // Mirror top to bottom so that the stronger side's pawns run up, and for
    // the weaker side to move once more so that the side to move's do; then
    // bring the side to move's king to the a-d files (and, without pawns, to
    // the lower half and below the long diagonal).
    int m = (flip ? 56 : 0) ^ (s ? 56 : 0);
    int mk = mover.square[TB_KING_SLOT] ^ m, ok = other.square[TB_KING_SLOT] ^ m;
    int h = fileOf(mk) >= 4 ? 7 : 0;
    if (L.kind == PAWNLESS && rankOf(mk) >= 4) h |= 56;
    m ^= h;
    mk ^= h;
    ok ^= h;
    bool diagonal = L.kind == PAWNLESS &&
                    (rankOf(mk) > fileOf(mk) || (rankOf(mk) == fileOf(mk) && rankOf(ok) > fileOf(ok)));
    auto map = [&](int x) { return diagonal ? reflect(x ^ m) : x ^ m; };

    Frame f;
    f.moverKing = map(mover.square[TB_KING_SLOT]);
    f.otherKing = map(other.square[TB_KING_SLOT]);
    int kp = kingPair[L.kind][f.moverKing][f.otherKing];
    if (kp < 0) return TB_NO_INDEX;
    for (int g = 0; g < L.groups; g++) {
        const TablebasePieceList& list = L.group[g].mover ? mover : other;
        for (int i = 0; i < L.group[g].count; i++) {
            int sq = list.square[L.group[g].type * 3 + i];
            if (sq > 63) return TB_NO_INDEX;
            f.squares[g][i] = map(sq);
        }
        std::sort(f.squares[g], f.squares[g] + L.group[g].count);
    }
    int piecesTaken[MAX_TAKEN] = {f.moverKing, f.otherKing}, pawnsTaken[MAX_TAKEN] = {};

    if (L.enPassant && ep >= 0 && ep < 64) {
        // The side to move's pawn on the fifth rank beside the one that has
        // just passed the en-passant square; the lower one when two can take.
        int e = map(ep);
        int moverGroup = 0, otherGroup = 0;
        for (int g = 0; g < L.groups; g++)
            if (L.group[g].type == TB_PAWN) (L.group[g].mover ? moverGroup : otherGroup) = g;
        int passed = e - 8, taker = -1;
        bool passedFound = false;
        if (e >= SIXTH_RANK_START && e < SIXTH_RANK_START + 8)
            for (int i = 0; i < L.group[otherGroup].count; i++) passedFound |= f.squares[otherGroup][i] == passed;
        if (passedFound)
            for (int i = 0; i < L.group[moverGroup].count && taker < 0; i++) {
                int t = f.squares[moverGroup][i];
                if (rankOf(t) == rankOf(passed) && std::abs(fileOf(t) - fileOf(passed)) == 1) taker = t;
            }
        if (taker >= 0) {
            int pair = 2 * fileOf(passed) - (fileOf(taker) < fileOf(passed) ? 1 : 0);
            uint64_t index = (uint64_t)kingPair[WITH_PAWNS][f.moverKing][f.otherKing] * EP_PAIRS + pair;
            int rest[MAX_GROUPS][MAX_LIKE];
            for (int g = 0, k = 0; g < L.groups; g++) {
                int n = 0;
                for (int i = 0; i < L.group[g].count; i++) {
                    int sq = f.squares[g][i];
                    if (L.group[g].type == TB_PAWN && (sq == taker || sq == passed)) continue;
                    rest[k][n++] = sq;
                }
                if (n) k++;
            }
            pawnsTaken[0] = piecesTaken[2] = taker;
            pawnsTaken[1] = piecesTaken[3] = passed;
            index = addGroups(index, L.epGroup, L.epGroups, rest, pawnsTaken, 2, piecesTaken, 4);
            return index == TB_NO_INDEX ? index : L.ordinaryRange + index;
        }
    }

    const Group& G = L.group[0];
    int a = f.moverKing, b = f.otherKing;
    bool kingAllowed = allowedRank[L.letter][b][a] != 255;
    int r[MAX_LIKE];
    for (int i = 0; i < G.count; i++) {
        int s0 = f.squares[0][i];
        if (allowedRank[L.letter][b][s0] == 255 || s0 == a || (i > 0 && s0 == f.squares[0][i - 1]))
            return TB_NO_INDEX;
        r[i] = allowedRank[L.letter][b][s0] - (kingAllowed && a < s0 ? 1 : 0);
    }
    uint64_t index = pairBase[L.kind][L.letter][G.count - 1][kp] + combination(r, G.count);
    int pawnCount = 0, pieceCount = 2;
    for (int i = 0; i < G.count; i++) {
        piecesTaken[pieceCount++] = f.squares[0][i];
        if (G.type == TB_PAWN) pawnsTaken[pawnCount++] = f.squares[0][i];
    }
    return addGroups(index, L.group + 1, L.groups - 1, f.squares + 1, pawnsTaken, pawnCount, piecesTaken,
                     pieceCount);
}

uint64_t indexWhiteToMove(int c, const TablebasePieceList& first, const TablebasePieceList& second, int ep,
                          bool flip) {
    return indexOf(c, 0, first, second, ep, flip);
}

uint64_t indexBlackToMove(int c, const TablebasePieceList& first, const TablebasePieceList& second, int ep,
                          bool flip) {
    return indexOf(c, 1, first, second, ep, flip);
}

}  // namespace

const TablebaseIndexFunction tablebaseIndexFunctions[2] = {indexWhiteToMove, indexBlackToMove};

void initTablebaseIndex() {
    if (built) return;
    buildKingPairs();
    buildEnumerations();
    for (int c = 1; c <= TB_CLASS_COUNT; c++)
        for (int s = 0; s < 2; s++) buildLayout(c, s);
    built = true;
}

long tablebaseIndexMemory() {
    return (long)(sizeof kingPair + sizeof pairFirst + sizeof pairSecond + sizeof allowedRank + sizeof allowedSquare +
                  sizeof allowedCount + sizeof pairBase + sizeof layouts);
}

uint64_t tablebaseIndex(int c, int s, const TablebasePieceList& first, const TablebasePieceList& second, int ep,
                        bool flip) {
    return tablebaseIndexFunctions[s](c, first, second, ep, flip);
}

void buildPieceLists(const Position& p, TablebasePieceList lists[2]) {
    for (int colour = 0; colour < 2; colour++) {
        TablebasePieceList& list = lists[colour];
        memset(list.square, TB_NO_SQUARE, sizeof list.square);
        const Bitboard sets[TB_PIECE_TYPES] = {p.pawns[colour], p.knights[colour], p.bishops[colour], p.rooks[colour],
                                               p.queens[colour]};
        for (int type = 0; type < TB_PIECE_TYPES; type++) {
            int slot = type * 3;
            for (Bitboard b = sets[type]; b && slot < type * 3 + 3; b &= b - 1)
                list.square[slot++] = (uint8_t)bitScan(b);
        }
        list.square[TB_KING_SLOT] = (uint8_t)p.kingSquare[colour];
    }
}

uint64_t tablebaseIndexRange(int c, int s) {
    return layouts[c][s].range;
}

bool tablebaseDecode(int c, int s, uint64_t i, Position& p) {
    initTablebaseIndex();
    const Layout& L = layouts[c][s];
    if (i >= L.range) return false;
    Frame f;
    int ep = 0;
    uint64_t parts[MAX_GROUPS];
    int piecesTaken[MAX_TAKEN], pawnsTaken[MAX_TAKEN];
    // Squares by owner (0: side to move) and slot, in the frame where the
    // side to move's pawns run up.
    int lists[2][TB_LIST_SLOTS];
    for (int w = 0; w < 2; w++)
        for (int k = 0; k < TB_LIST_SLOTS; k++) lists[w][k] = TB_NO_SQUARE;
    int fill[2][TB_PIECE_TYPES] = {};
    auto put = [&](bool mover, int type, int sq) {
        int w = mover ? 0 : 1;
        lists[w][type * 3 + fill[w][type]++] = sq;
    };

    if (i < L.ordinaryRange) {
        for (int g = L.groups - 1; g >= 1; g--) {
            parts[g] = i % L.group[g].size;
            i /= L.group[g].size;
        }
        const Group& G = L.group[0];
        const uint32_t* base = pairBase[L.kind][L.letter][G.count - 1];
        int kp = (int)(std::upper_bound(base, base + pairCount[L.kind] + 1, (uint32_t)i) - base) - 1;
        f.moverKing = pairFirst[L.kind][kp];
        f.otherKing = pairSecond[L.kind][kp];
        int a = f.moverKing, b = f.otherKing;
        int r[MAX_LIKE];
        uncombination(i - base[kp], G.count, r);
        int kingRank = allowedRank[L.letter][b][a];
        for (int k = 0; k < G.count; k++) {
            int q = r[k];
            if (kingRank != 255 && q >= kingRank) q++;
            f.squares[0][k] = allowedSquare[L.letter][b][q];
        }
        piecesTaken[0] = a;
        piecesTaken[1] = b;
        int pieceCount = 2, pawnCount = 0;
        for (int k = 0; k < G.count; k++) {
            piecesTaken[pieceCount++] = f.squares[0][k];
            if (G.type == TB_PAWN) pawnsTaken[pawnCount++] = f.squares[0][k];
        }
        placeGroups(L.group + 1, L.groups - 1, parts + 1, f.squares + 1, pawnsTaken, pawnCount, piecesTaken,
                    pieceCount);
        for (int g = 0; g < L.groups; g++)
            for (int k = 0; k < L.group[g].count; k++) put(L.group[g].mover, L.group[g].type, f.squares[g][k]);
    } else {
        i -= L.ordinaryRange;
        for (int g = L.epGroups - 1; g >= 0; g--) {
            parts[g] = i % L.epGroup[g].size;
            i /= L.epGroup[g].size;
        }
        int kp = (int)(i / EP_PAIRS), pair = (int)(i % EP_PAIRS);
        f.moverKing = pairFirst[WITH_PAWNS][kp];
        f.otherKing = pairSecond[WITH_PAWNS][kp];
        int passedFile = (pair + 1) / 2;
        int takerFile = pair % 2 ? passedFile - 1 : passedFile + 1;
        int passed = FIFTH_RANK_START + passedFile, taker = FIFTH_RANK_START + takerFile;
        ep = passed + 8;
        piecesTaken[0] = f.moverKing;
        piecesTaken[1] = f.otherKing;
        piecesTaken[2] = pawnsTaken[0] = taker;
        piecesTaken[3] = pawnsTaken[1] = passed;
        placeGroups(L.epGroup, L.epGroups, parts, f.squares, pawnsTaken, 2, piecesTaken, 4);
        put(true, TB_PAWN, taker);
        put(false, TB_PAWN, passed);
        for (int g = 0; g < L.epGroups; g++)
            for (int k = 0; k < L.epGroup[g].count; k++) put(L.epGroup[g].mover, L.epGroup[g].type, f.squares[g][k]);
    }

    // Back to the board: the stronger side is White; for the weaker side to
    // move the frame was mirrored top to bottom.
    int m = s ? 56 : 0;
    int moverColour = s ? BLACK : WHITE;
    static const uint8_t codes[TB_PIECE_TYPES] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    memset(p.board, 0, sizeof p.board);
    p.castling = 0;
    p.plyCount = 0;
    p.reversiblePlies = 0;
    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    p.sideToMove = (uint8_t)moverColour;
    p.epSquare = ep ? (uint32_t)(ep ^ m) : 0;
    bool collision = false;
    for (int w = 0; w < 2; w++) {
        int colour = w == 0 ? moverColour : 1 - moverColour;
        int king = (w == 0 ? f.moverKing : f.otherKing) ^ m;
        collision |= p.board[king] != 0;
        p.board[king] = (uint8_t)(KING | (colour ? BLACK_BIT : 0));
        for (int k = 0; k < TB_KING_SLOT; k++) {
            if (lists[w][k] == TB_NO_SQUARE) continue;
            int sq = lists[w][k] ^ m;
            collision |= p.board[sq] != 0;
            p.board[sq] = (uint8_t)(codes[k / 3] | (colour ? BLACK_BIT : 0));
        }
    }
    clearBitboards(p);
    for (int sq = 0; sq < 64; sq++)
        if (p.board[sq]) (p.board[sq] & BLACK_BIT) ? addBlackPiece(p, sq) : addWhitePiece(p, sq);
    computeMaterial(p);
    p.hashKey = computeHashKey(p);
    if (collision) return false;
    if (ep && (p.board[ep ^ m] || p.board[(ep + 8) ^ m])) return false;
    return moverColour == WHITE ? !blackInCheck(p) : !whiteInCheck(p);
}

bool tablebaseLocate(const Position& p, int& c, int& t, int& s, uint64_t& index) {
    initTablebaseIndex();
    int counts[2 * TB_PIECE_TYPES];
    for (int colour = 0; colour < 2; colour++) {
        const Bitboard sets[TB_PIECE_TYPES] = {p.pawns[colour], p.knights[colour], p.bishops[colour],
                                               p.rooks[colour], p.queens[colour]};
        for (int type = 0; type < TB_PIECE_TYPES; type++) {
            int n = popCount(sets[type]);
            if (n > 3) return false;
            counts[colour * TB_PIECE_TYPES + type] = n;
        }
    }
    // The class number is negative when Black holds the stronger side.
    const int k = classOfMaterial(counts);
    if (k == 0) return false;
    bool flip = k < 0;
    c = flip ? -k : k;
    s = (p.sideToMove == BLACK) != flip ? 1 : 0;
    t = (tablebaseClasses[c].flags & TB_ONE_TABLE) ? 0 : s;
    TablebasePieceList lists[2];
    buildPieceLists(p, lists);
    index = tablebaseIndex(c, s, flip ? lists[BLACK] : lists[WHITE], flip ? lists[WHITE] : lists[BLACK],
                           p.epSquare ? (int)p.epSquare : TB_NO_EP, flip);
    return index != TB_NO_INDEX;
}
