#include "egtb/tbgenerate.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <algorithm>
#include <string>
#include <vector>

#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "engine/makemove.h"
#include "engine/movegen.h"

namespace {

// Working values: plies to mate + 1, positive for the side to move's win,
// negative for its loss; 0 while unknown (a draw at the end).
typedef int16_t Plies;
constexpr int MAX_PLIES = 252;

// Stored bytes: a win in n moves is 127 - n, a loss in n moves (0: mated
// now) n - 126, a draw 0, and a position that cannot occur 127.
constexpr int8_t ILLEGAL_BYTE = 127;

int8_t byteOfPlies(Plies v) {
    if (v > 0) return (int8_t)(127 - v / 2);    // plies 2n - 1
    if (v < 0) return (int8_t)((-v - 1) / 2 - 126);  // plies 2n
    return 0;
}

Plies pliesOfByte(int8_t b) {
    if (b == 0 || b == ILLEGAL_BYTE) return 0;
    if (b > 0) return (Plies)(2 * (127 - b));
    return (Plies)(-(2 * (b + 126) + 1));
}

std::string tablePath(const std::string& dir, int c, int t) {
    return dir + "/" + tablebaseClasses[c].name + (t == 0 ? ".nbw" : ".nbb");
}

int tablesOf(int c) { return (tablebaseClasses[c].flags & TB_ONE_TABLE) ? 1 : 2; }

// Finished tables of other classes, read from the output folder.
struct Finished {
    std::string dir;
    std::map<int, std::vector<int8_t>> tables[2];

    const std::vector<int8_t>* get(int c, int t) {
        auto it = tables[t].find(c);
        if (it != tables[t].end()) return &it->second;
        std::vector<int8_t> bytes(tablebaseClasses[c].positions[t]);
        FILE* f = fopen(tablePath(dir, c, t).c_str(), "rb");
        if (!f) return nullptr;
        size_t got = fread(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        if (got != bytes.size()) return nullptr;
        return &(tables[t][c] = std::move(bytes));
    }
};

struct Generation {
    int c;
    std::vector<Plies> value[2];
    std::vector<uint8_t> legal[2];
    std::vector<uint16_t> seenInRound[2];
    std::vector<std::vector<std::pair<int, uint32_t>>> seeds;
    Finished* finished;
    bool missing = false;
};

// The value of a child position for its side to move, and whether it is
// in the class being made.
Plies childValue(Generation& g, const Position& child, bool& inClass, int& t, uint64_t& index) {
    int c, s;
    inClass = false;
    if (child.pieceCount[WHITE] + child.pieceCount[BLACK] == 2) return 0;
    if (!tablebaseLocate(child, c, t, s, index)) {
        g.missing = true;
        return 0;
    }
    if (c == g.c) {
        inClass = true;
        return g.value[t][index];
    }
    const std::vector<int8_t>* table = g.finished->get(c, t);
    if (!table || index >= table->size()) {
        g.missing = true;
        return 0;
    }
    return pliesOfByte((*table)[index]);
}

bool inCheck(const Position& p) { return p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p); }


// The value p has once its children are as known now: a win needs a child
// lost in round - 1 plies, a loss needs every child won and the longest win
// round - 1 plies long.
Plies settle(Generation& g, Position& p, int round) {
    MoveList moves;
    generateMoves(p, moves, false);
    if (moves.count == 0) return round == 0 && inCheck(p) ? -1 : 0;
    int shortestLoss = 1 << 30, longestWin = -1;
    bool allWin = true;
    for (int i = 0; i < moves.count; i++) {
        Move m = moves.entries[i].move;
        uint32_t undo = makeMove(p, m);
        bool inClass;
        int t;
        uint64_t index;
        Plies v = childValue(g, p, inClass, t, index);
        unmakeMove(p, m, undo);
        if (v < 0) shortestLoss = std::min(shortestLoss, -v - 1);
        if (v > 0) longestWin = std::max(longestWin, v - 1);
        else allWin = false;
    }
    if (round % 2 == 1 && shortestLoss == round - 1) return (Plies)(round + 1);
    if (round % 2 == 0 && allWin && longestWin == round - 1) return (Plies)(-(round + 1));
    return 0;
}

// Seeds from the children outside the class: the round in which p can
// become a win through them, and the round a loss would be settled in.
void seedFromOutside(Generation& g, Position& p, int t, uint32_t i) {
    MoveList moves;
    generateMoves(p, moves, false);
    int shortestLoss = 1 << 30, longestWin = -1;
    bool allOutsideWin = true;
    for (int k = 0; k < moves.count; k++) {
        Move m = moves.entries[k].move;
        uint32_t undo = makeMove(p, m);
        bool inClass;
        int ct;
        uint64_t index;
        Plies v = childValue(g, p, inClass, ct, index);
        unmakeMove(p, m, undo);
        if (inClass) continue;
        if (v < 0) shortestLoss = std::min(shortestLoss, -v - 1);
        if (v > 0) longestWin = std::max(longestWin, v - 1);
        else allOutsideWin = false;
    }
    auto seed = [&](int round) {
        if (round <= MAX_PLIES) g.seeds[round].push_back({t, i});
    };
    if (shortestLoss < (1 << 30)) seed(shortestLoss + 1);
    if (allOutsideWin && longestWin >= 0) seed(longestWin + 1);
}

void addCandidate(Generation& g, std::vector<std::pair<int, uint32_t>>& next, Position& p, int round) {
    if ((p.sideToMove == WHITE ? blackInCheck(p) : whiteInCheck(p))) return;
    int c, t, s;
    uint64_t index;
    if (!tablebaseLocate(p, c, t, s, index) || c != g.c || index >= g.value[t].size()) return;
    if (g.value[t][index] || g.seenInRound[t][index] == round) return;
    g.seenInRound[t][index] = (uint16_t)round;
    next.push_back({t, (uint32_t)index});
}

void moveBack(Position& p, int from, int to) {
    uint8_t code = p.board[from];
    bool black = code & BLACK_BIT;
    black ? removeBlackPiece(p, from, code) : removeWhitePiece(p, from, code);
    p.board[from] = 0;
    p.board[to] = code;
    black ? addBlackPiece(p, to) : addWhitePiece(p, to);
}

// Every position from which a move of the side that has just moved leads
// to q without a capture or promotion, as candidates of the next round;
// more are harmless, since each is settled from its own children.
void predecessors(Generation& g, Position& q, int round, std::vector<std::pair<int, uint32_t>>& next) {
    int mover = q.sideToMove ^ 1;
    Bitboard own = mover == WHITE ? q.whitePieces : q.blackPieces;
    uint32_t ep = q.epSquare;
    q.epSquare = 0;
    q.sideToMove = (uint8_t)mover;
    for (Bitboard b = own; b; b &= b - 1) {
        int sq = bitScan(b);
        int type = q.board[sq] & 63;
        Bitboard targets = 0;
        int up = mover == WHITE ? 8 : -8;
        if (type == PAWN) {
            int from = sq - up;
            int rank = sq >> 3;
            bool canComeFrom = mover == WHITE ? rank >= 2 : rank <= 5;
            if (canComeFrom && !q.board[from]) {
                targets |= bitMask[from];
                bool doubleStep = mover == WHITE ? rank == 3 : rank == 4;
                if (doubleStep && !q.board[from - up]) targets |= bitMask[from - up];
            }
        } else if (type == KING) {
            targets = kingAttacks[sq] & ~q.occupied;
        } else if (type == KNIGHT) {
            targets = knightAttacks[sq] & ~q.occupied;
        } else {
            Bitboard att = 0;
            if (type & (ROOK | QUEEN))
                att |= rookAttacksFrom(sq, q.occupied, q.occupiedFiles);
            if (type & (BISHOP | QUEEN))
                att |= bishopAttacksFrom(sq, q.occupiedDiagA1H8, q.occupiedDiagA8H1);
            targets = att & ~q.occupied;
        }
        for (Bitboard t = targets; t; t &= t - 1) {
            int from = bitScan(t);
            moveBack(q, sq, from);
            addCandidate(g, next, q, round);
            // The same position with the right to take en passant, when the
            // other side's last move may have been a double step beside it.
            Bitboard otherPawns = q.pawns[mover ^ 1];
            for (Bitboard pp = otherPawns; pp; pp &= pp - 1) {
                int ps = bitScan(pp);
                int behind = mover == WHITE ? ps + 8 : ps - 8, origin = mover == WHITE ? ps + 16 : ps - 16;
                bool fifth = mover == WHITE ? (ps >> 3) == 4 : (ps >> 3) == 3;
                if (!fifth || q.board[behind] || q.board[origin]) continue;
                bool taker = ((ps & 7) > 0 && q.board[ps - 1] == (q.board[ps] ^ BLACK_BIT)) ||
                             ((ps & 7) < 7 && q.board[ps + 1] == (q.board[ps] ^ BLACK_BIT));
                if (!taker) continue;
                q.epSquare = (uint32_t)behind;
                addCandidate(g, next, q, round);
                q.epSquare = 0;
            }
            moveBack(q, from, sq);
        }
    }
    q.sideToMove = (uint8_t)(mover ^ 1);
    q.epSquare = ep;
}

// q as seen through symmetry k of the board: k's bits mirror left-right,
// top-bottom and in the long diagonal; positions with pawns take only the
// first. The enumeration leaves some symmetric positions apart (both kings
// on the diagonal), so the predecessors of every image are wanted.
void symmetricImage(const Position& from, int k, Position& q) {
    auto map = [k](int sq) {
        sq ^= (k & 1 ? 7 : 0) ^ (k & 2 ? 56 : 0);
        return k & 4 ? ((sq & 7) << 3) | (sq >> 3) : sq;
    };
    memset(q.board, 0, sizeof q.board);
    clearBitboards(q);
    for (int sq = 0; sq < 64; sq++)
        if (from.board[sq]) q.board[map(sq)] = from.board[sq];
    for (int sq = 0; sq < 64; sq++)
        if (q.board[sq]) (q.board[sq] & BLACK_BIT) ? addBlackPiece(q, sq) : addWhitePiece(q, sq);
    q.castling = 0;
    q.sideToMove = from.sideToMove;
    q.epSquare = from.epSquare ? (uint32_t)map((int)from.epSquare) : 0;
}

bool writeTable(const std::string& path, const std::vector<Plies>& v, const std::vector<uint8_t>& legal) {
    std::vector<int8_t> bytes(v.size());
    for (size_t i = 0; i < v.size(); i++) bytes[i] = legal[i] ? byteOfPlies(v[i]) : ILLEGAL_BYTE;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// Classes a capture or a promotion can lead to from class c.
std::vector<int> childClasses(int c) {
    std::vector<int> out;
    int counts[2][TB_PIECE_TYPES];
    for (int side = 0; side < 2; side++)
        for (int type = 0; type < TB_PIECE_TYPES; type++) counts[side][type] = classPieceCount(c, side, type);
    auto find = [&](int k[2][TB_PIECE_TYPES]) {
        for (int n = 1; n <= TB_CLASS_COUNT; n++)
            for (int swap = 0; swap < 2; swap++) {
                bool same = true;
                for (int side = 0; side < 2; side++)
                    for (int type = 0; type < TB_PIECE_TYPES; type++)
                        same &= classPieceCount(n, side ^ swap, type) == k[side][type];
                if (same) return n;
            }
        return 0;
    };
    for (int side = 0; side < 2; side++)
        for (int type = 0; type < TB_PIECE_TYPES; type++) {
            if (!counts[side][type]) continue;
            counts[side][type]--;
            if (int n = find(counts)) out.push_back(n);
            if (type == TB_PAWN)
                for (int promoted = TB_KNIGHT; promoted <= TB_QUEEN; promoted++) {
                    counts[side][promoted]++;
                    if (int n = find(counts)) out.push_back(n);
                    counts[side][promoted]--;
                }
            counts[side][type]++;
        }
    return out;
}

bool tableOnDisk(const std::string& dir, int c) {
    for (int t = 0; t < tablesOf(c); t++) {
        FILE* f = fopen(tablePath(dir, c, t).c_str(), "rb");
        if (!f) return false;
        fseek(f, 0, SEEK_END);
        long n = ftell(f);
        fclose(f);
        if (n != (long)tablebaseClasses[c].positions[t]) return false;
    }
    return true;
}

}  // namespace

bool generateTablebase(int c, const std::string& dir, GenerationReport* report) {
    initTablebaseIndex();
    for (int child : childClasses(c))
        if (child != c && !tableOnDisk(dir, child) && !generateTablebase(child, dir, report)) return false;

    Finished finished{dir, {}};
    Generation g;
    g.c = c;
    g.finished = &finished;
    g.seeds.resize(MAX_PLIES + 2);
    static Position p;
    std::vector<std::pair<int, uint32_t>> frontier, next;
    int tables = tablesOf(c);
    for (int t = 0; t < tables; t++) {
        uint32_t n = tablebaseClasses[c].positions[t];
        g.value[t].assign(n, 0);
        g.legal[t].assign(n, 0);
        g.seenInRound[t].assign(n, 0xffff);
    }
    // Round 0: the mates, and the seeds the other classes give.
    for (int t = 0; t < tables; t++)
        for (uint32_t i = 0; i < g.value[t].size(); i++) {
            if (!tablebaseDecode(c, t, i, p)) continue;
            g.legal[t][i] = 1;
            if (settle(g, p, 0) < 0) {
                g.value[t][i] = -1;
                frontier.push_back({t, i});
            }
            seedFromOutside(g, p, t, i);
        }
    if (g.missing) {
        fprintf(stderr, "tbgen: %s needs tables that are not there\n", tablebaseClasses[c].name);
        return false;
    }
    int round = 0;
    for (round = 1; round <= MAX_PLIES; round++) {
        next.clear();
        static Position image;
        int symmetries = classPieceCount(c, 0, TB_PAWN) + classPieceCount(c, 1, TB_PAWN) ? 2 : 8;
        for (auto [t, i] : frontier) {
            tablebaseDecode(c, t, i, p);
            for (int k = 0; k < symmetries; k++) {
                symmetricImage(p, k, image);
                predecessors(g, image, round, next);
            }
        }
        for (auto [t, i] : g.seeds[round])
            if (!g.value[t][i] && g.seenInRound[t][i] != round) {
                g.seenInRound[t][i] = (uint16_t)round;
                next.push_back({t, i});
            }
        frontier.clear();
        for (auto [t, i] : next) {
            tablebaseDecode(c, t, i, p);
            if (Plies v = settle(g, p, round)) {
                g.value[t][i] = v;
                frontier.push_back({t, i});
            }
        }
        bool seedsLeft = false;
        for (int r = round + 1; r <= MAX_PLIES && !seedsLeft; r++) seedsLeft = !g.seeds[r].empty();
        if (frontier.empty() && !seedsLeft) break;
    }
    for (int t = 0; t < tables; t++)
        if (!writeTable(tablePath(dir, c, t), g.value[t], g.legal[t])) {
            fprintf(stderr, "tbgen: cannot write %s\n", tablePath(dir, c, t).c_str());
            return false;
        }
    if (report) {
        report->classes++;
        report->made[c] = true;
        report->longestMatePlies = std::max(report->longestMatePlies, round - 1);
        for (int t = 0; t < tables; t++) report->bytes += g.value[t].size();
    }
    return true;
}
