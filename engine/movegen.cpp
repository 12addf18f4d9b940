/*
 * Generates moves into a caller's MoveList through an Appender, which holds the list's entries and
 * a local count. Each public entry point checks for room, dispatches on the side to move to a
 * template built for WHITE or BLACK, and then stores the count back. generateMoves produces moves
 * in a fixed order: pawn captures, push promotions, other pushes, en passant, knights, bishops,
 * rooks, queens, castling, king steps. Unless pseudoOnly is set, it then filters them by making
 * each one. generateCaptures and generateEvasions give narrower sets: captures with queen
 * promotions, and replies to a check.
 */
#include "engine/movegen.h"

#include <cassert>

#include "engine/makemove.h"

namespace {

// Places a piece code in bits 20-27, the promotion field of the move word.
constexpr Move promotionBits(int code) { return (Move)code << 20; }

// Appends at the list's count; the caller stores the new count once.
struct Appender {
    // Points at the list's first entry, so count indexes the list directly and appending continues
    // after any moves already there.
    MoveListEntry* entries;
    int count;
    void add(Move m) {
        // A call starts with room for MAX_MOVES_PER_CALL moves.
        assert(count < MAX_MOVES_PER_CALL);
        entries[count++].move = m;
    }
    // Turns one pawn move word into four, queen first and then rook, bishop and knight, each with
    // the mover's colour bit in the promotion code.
    template <int Us>
    void addPromotions(Move base) {
        constexpr int colour = Us == WHITE ? 0 : BLACK_BIT;
        add(base | promotionBits(QUEEN | colour));
        add(base | promotionBits(ROOK | colour));
        add(base | promotionBits(BISHOP | colour));
        add(base | promotionBits(KNIGHT | colour));
    }
};

// A generator appends nothing to a list without room for as many moves as
// the call may append (see MoveList).
constexpr int PROMOTION_WORDS = 4;
// True for a negative count or when fewer than moves slots remain. With MAX_MOVES_PER_CALL = 1024
// + 72 + 2 = 1098 and moves = 4, a count of 1095 is refused and 1094 is accepted.
inline bool noRoomFor(const MoveList& list, int moves) {
    return list.count < 0 || list.count > MAX_MOVES_PER_CALL - moves;
}
// Asks for room for a whole call, so a list passes only when its count is 0; a list that already
// holds moves makes every generator return without appending.
inline bool listFull(const MoveList& list) { return noRoomFor(list, MAX_MOVES_PER_CALL); }

template <int Us>
inline Bitboard ownPieces(const Position& p) { return Us == WHITE ? p.whitePieces : p.blackPieces; }

template <int Us>
inline bool attackedByEnemy(const Position& p, int sq) {
    return Us == WHITE ? isAttackedByBlack(p, sq) : isAttackedByWhite(p, sq);
}

// Sliding targets come from the occupancy sets the position keeps for each direction: the two
// diagonal sets for bishops, and occupied with occupiedFiles for rooks.
inline Bitboard bishopTargets(const Position& p, int sq) {
    return bishopAttacksFrom(sq, p.occupiedDiagA1H8, p.occupiedDiagA8H1);
}

inline Bitboard rookTargets(const Position& p, int sq) {
    return rookAttacksFrom(sq, p.occupied, p.occupiedFiles);
}

// With a1 = 0, squares 56 and up are White's eighth rank and squares below 8 are Black's first
// rank.
inline bool onLastRank(int Us, int sq) { return Us == WHITE ? sq >= 56 : sq < 8; }

// Shifts a set of squares one rank forward (towards the enemy) plus a file step.
template <int Us, int Shift>
inline Bitboard forward(Bitboard b) {
    // White shifts towards higher squares and Black towards lower ones; with Shift 9, White's e4
    // (28) lands on f5 (37).
    return Us == WHITE ? b << Shift : b >> Shift;
}

// The captured code is read from board[to]: an empty square gives 0 and a capture records its
// victim. Each round clears the lowest set bit of targets.
inline void addTargets(Appender& out, const Position& p, int from, Bitboard targets) {
    for (; targets; targets &= targets - 1) {
        int to = bitScan(targets);
        out.add(makeMoveWord(from, to, p.board[to]));
    }
}

// Pawn captures towards the h-file, then towards the a-file; promotions are
// either all four pieces or the queen alone.
template <int Us, bool AllPromotions>
void addPawnCaptures(Appender& out, const Position& p, Bitboard enemy) {
    Bitboard pawns = p.pawns[Us];
    // White reaches the h-side by +9 and the a-side by +7; Black by -7 and -9.
    constexpr int hSide = Us == WHITE ? 9 : 7;
    constexpr int aSide = Us == WHITE ? 7 : 9;
    // Masking file h before the h-side shift, and file a before the a-side shift, stops wrapping:
    // a white pawn on h4 (31) shifted by 9 would land on a6 (40).
    Bitboard groups[2] = {forward<Us, hSide>(pawns & ~fileMask[7]) & enemy,
                          forward<Us, aSide>(pawns & ~fileMask[0]) & enemy};
    // These step back from a target to the capturing pawn. White's h-side capture came from to-9.
    // Black's h-side capture, shifted by 7 downwards, came from to+7.
    int backs[2] = {Us == WHITE ? -9 : 7, Us == WHITE ? -7 : 9};
    for (int g = 0; g < 2; g++) {
        for (Bitboard t = groups[g]; t; t &= t - 1) {
            int to = bitScan(t);
            Move m = makeMoveWord(to + backs[g], to, p.board[to]);
            // A capture onto the last rank becomes four promotion words in generateMoves but only
            // the queen promotion in generateCaptures.
            if (!onLastRank(Us, to))
                out.add(m);
            else if (AllPromotions)
                out.addPromotions<Us>(m);
            else
                out.add(m | promotionBits(Us == WHITE ? QUEEN : QUEEN | BLACK_BIT));
        }
    }
}

template <int Us, bool AllPromotions>
void addPushPromotions(Appender& out, const Position& p) {
    Bitboard seventh = p.pawns[Us] & rankMask[Us == WHITE ? 6 : 1];
    // Only seventh-rank pawns with an empty square ahead push to promote; the from square is
    // rebuilt as to-8 for White or to+8 for Black, with captured code 0.
    for (Bitboard t = forward<Us, 8>(seventh) & ~p.occupied; t; t &= t - 1) {
        int to = bitScan(t);
        Move m = makeMoveWord(Us == WHITE ? to - 8 : to + 8, to, 0);
        if (AllPromotions)
            out.addPromotions<Us>(m);
        else
            out.add(m | promotionBits(Us == WHITE ? QUEEN : QUEEN | BLACK_BIT));
    }
}

// The en-passant square is trusted only when the pawn that made the double
// step stands in front of it and the square itself is empty, so that a
// hand-made position with a stray square cannot produce a broken capture.
template <int Us>
void addEnPassant(Appender& out, const Position& p) {
    int ep = (int)p.epSquare;
    // 0 and values of 64 and up mean no en-passant square; a1 can never be one, so 0 is free to
    // mean none.
    if (ep == 0 || ep >= 64) return;
    constexpr uint8_t enemyPawn = Us == WHITE ? PAWN | BLACK_BIT : PAWN;
    int victim = Us == WHITE ? ep - 8 : ep + 8;
    if (victim < 0 || victim >= 64 || p.board[victim] != enemyPawn || p.board[ep] != 0) return;
    // Takers are the mover's pawns on its fifth rank that attack ep. A white taker stands where a
    // black pawn on ep would attack, so each side looks up the other colour's pawn-attack table
    // from ep.
    Bitboard takers = p.pawns[Us] & rankMask[Us == WHITE ? 4 : 3] &
                      (Us == WHITE ? blackPawnAttacks[ep] : whitePawnAttacks[ep]);
    for (; takers; takers &= takers - 1)
        out.add(makeMoveWord(bitScan(takers), ep, enemyPawn) | EN_PASSANT_FLAG);
}

template <int Us>
void addCastling(Appender& out, const Position& p) {
    constexpr uint32_t castled = Us == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
    constexpr uint32_t kingSide = Us == WHITE ? WHITE_KINGSIDE : BLACK_KINGSIDE;
    constexpr uint32_t queenSide = Us == WHITE ? WHITE_QUEENSIDE : BLACK_QUEENSIDE;
    constexpr int e = Us == WHITE ? Sq::e1 : Sq::e8;
    constexpr uint8_t king = Us == WHITE ? KING : KING | BLACK_BIT;
    constexpr uint8_t rook = Us == WHITE ? ROOK : ROOK | BLACK_BIT;
    // Once the castled bit is set, no castling is generated, whatever the side bits say.
    if (p.castling & castled) return;
    // Play keeps king and rook at home while the right lasts; a hand-made
    // position may not, and castling without them would break the board.
    if (p.board[e] != king) return;
    // Stays -1 until asked, so the king's own square is tested at most once when both sides are
    // open.
    int homeAttacked = -1;
    // King side needs the rook three files right of e, empty f and g, and none of e, f or g
    // attacked; the king lands two files right.
    if ((p.castling & kingSide) && p.board[e + 3] == rook && !(p.occupied & (bitMask[e + 1] | bitMask[e + 2]))) {
        homeAttacked = attackedByEnemy<Us>(p, e);
        if (!homeAttacked && !attackedByEnemy<Us>(p, e + 1) && !attackedByEnemy<Us>(p, e + 2))
            out.add(makeMoveWord(e, e + 2, 0));
    }
    // Queen side needs b, c and d empty but tests only e, d and c for attacks, because the king
    // never crosses b.
    if ((p.castling & queenSide) && p.board[e - 4] == rook &&
        !(p.occupied & (bitMask[e - 1] | bitMask[e - 2] | bitMask[e - 3]))) {
        if (homeAttacked < 0) homeAttacked = attackedByEnemy<Us>(p, e);
        if (!homeAttacked && !attackedByEnemy<Us>(p, e - 1) && !attackedByEnemy<Us>(p, e - 2))
            out.add(makeMoveWord(e, e - 2, 0));
    }
}

template <int Us>
void generateAll(Position& p, Appender& out) {
    Bitboard own = ownPieces<Us>(p);
    Bitboard enemy = ownPieces<1 - Us>(p);
    Bitboard empty = ~p.occupied;

    addPawnCaptures<Us, true>(out, p, enemy);
    addPushPromotions<Us, true>(out, p);

    constexpr int ahead = Us == WHITE ? 8 : -8;
    // Pawns not on the seventh rank whose square ahead is empty. Shifting empty back by 8 lines
    // each empty square up with the pawn behind it; seventh-rank pawns push only through
    // addPushPromotions.
    Bitboard pushers = p.pawns[Us] & ~rankMask[Us == WHITE ? 6 : 1] &
                       (Us == WHITE ? empty >> 8 : empty << 8);
    Bitboard homeRank = rankMask[Us == WHITE ? 1 : 6];
    for (; pushers; pushers &= pushers - 1) {
        int from = bitScan(pushers);
        // The single-step test already cleared the square between, so the double step needs only
        // the landing square empty; it is appended before the single step.
        if ((bitMask[from] & homeRank) && (empty & bitMask[from + 2 * ahead]))
            out.add(makeMoveWord(from, from + 2 * ahead, 0));
        out.add(makeMoveWord(from, from + ahead, 0));
    }

    addEnPassant<Us>(out, p);

    for (Bitboard b = p.knights[Us]; b; b &= b - 1) {
        int from = bitScan(b);
        addTargets(out, p, from, knightAttacks[from] & ~own);
    }
    for (Bitboard b = p.bishops[Us]; b; b &= b - 1) {
        int from = bitScan(b);
        addTargets(out, p, from, bishopTargets(p, from) & ~own);
    }
    for (Bitboard b = p.rooks[Us]; b; b &= b - 1) {
        int from = bitScan(b);
        addTargets(out, p, from, rookTargets(p, from) & ~own);
    }
    for (Bitboard b = p.queens[Us]; b; b &= b - 1) {
        int from = bitScan(b);
        addTargets(out, p, from, (bishopTargets(p, from) | rookTargets(p, from)) & ~own);
    }

    addCastling<Us>(out, p);

    // A position without a king of the side to move has no king moves.
    if (!p.kings[Us]) return;
    int k = p.kingSquare[Us];
    for (Bitboard t = kingAttacks[k] & ~own; t; t &= t - 1) {
        int to = bitScan(t);
        // Steps onto attacked squares are never appended, so king moves are already filtered even
        // when pseudoOnly is set.
        if (!attackedByEnemy<Us>(p, to)) out.add(makeMoveWord(k, to, p.board[to]));
    }
}

template <int Us>
void generateCapturesOf(Position& p, Appender& out) {
    Bitboard enemy = ownPieces<1 - Us>(p);
    addEnPassant<Us>(out, p);
    addPawnCaptures<Us, false>(out, p, enemy);
    addPushPromotions<Us, false>(out, p);
    for (Bitboard b = ownPieces<Us>(p) & ~p.pawns[Us]; b; b &= b - 1) {
        int from = bitScan(b);
        // Masking with 63 drops the colour, so one switch serves both sides.
        switch (p.board[from] & 63) {
        case KNIGHT: addTargets(out, p, from, knightAttacks[from] & enemy); break;
        case BISHOP: addTargets(out, p, from, bishopTargets(p, from) & enemy); break;
        case ROOK: addTargets(out, p, from, rookTargets(p, from) & enemy); break;
        case QUEEN:
            // A queen's diagonal and straight targets never overlap, so the two passes add no move
            // twice.
            addTargets(out, p, from, bishopTargets(p, from) & enemy);
            addTargets(out, p, from, rookTargets(p, from) & enemy);
            break;
        case KING:
            for (Bitboard t = kingAttacks[from] & enemy; t; t &= t - 1) {
                int to = bitScan(t);
                if (!attackedByEnemy<Us>(p, to)) out.add(makeMoveWord(from, to, p.board[to]));
            }
            break;
        default: break;
        }
    }
}

// King steps out of check. The square of the checker c is left out (its
// capture comes with the other captures) unless takeChecker; a step along
// the checking line, away from a slider, is dropped by the line test.
template <int Us>
void addKingEvasions(Position& p, Appender& out, int c, bool takeChecker) {
    if (!p.kings[Us]) return;
    int k = p.kingSquare[Us];
    // Every checker except a pawn takes the line test below, knights included.
    bool slider = (p.board[c] & 63) != PAWN;
    for (Bitboard t = kingAttacks[k] & ~ownPieces<Us>(p); t; t &= t - 1) {
        int to = bitScan(t);
        // generateEvasions passes false because its capture loop also adds a king capture, with
        // its own defence test; generateKingEvasions passes true.
        if (to == c) {
            if (!takeChecker) continue;
        } else if (slider && lineKind[to][k] == lineKind[to][c]) {
            continue;
        }
        if (!attackersOf(p, to, 1 - Us)) out.add(makeMoveWord(k, to, p.board[to]));
    }
}

template <int Us>
void generateEvasionsOf(Position& p, Appender& out, int c) {
    constexpr int Them = 1 - Us;
    addKingEvasions<Us>(p, out, c, false);

    int checker = p.board[c];
    // Every own piece attacking the checker's square may capture it; the king may do so only when
    // no enemy piece defends that square.
    for (Bitboard a = attackersOf(p, c, Us); a; a &= a - 1) {
        int from = bitScan(a);
        int type = p.board[from] & 63;
        if (type == KING && attackersOf(p, c, Them)) continue;
        Move m = makeMoveWord(from, c, checker);
        if (type == PAWN && onLastRank(Us, c))
            out.addPromotions<Us>(m);
        else
            out.add(m);
    }

    int checkerType = checker & 63;
    // Pawn and knight checks cannot be blocked; otherwise each square between king and checker is
    // a blocking target.
    if (checkerType == PAWN || checkerType == KNIGHT || !p.kings[Us]) return;
    int k = p.kingSquare[Us];
    constexpr uint8_t pawn = Us == WHITE ? PAWN : PAWN | BLACK_BIT;
    for (Bitboard between_ = between[k][c]; between_; between_ &= between_ - 1) {
        int b = bitScan(between_);
        // Pawns are left out because their attacks are captures onto occupied squares; they block
        // by pushing, below.
        for (Bitboard a = attackersOf(p, b, Us) & ~p.pawns[Us] & ~p.kings[Us]; a; a &= a - 1)
            out.add(makeMoveWord(bitScan(a), b, 0));
        int rank = b >> 3;
        if (Us == WHITE) {
            // A white pawn directly below b blocks with a single push and promotes when b is on
            // rank index 7; rank >= 2 keeps b-8 off the first rank.
            if (rank >= 2 && p.board[b - 8] == pawn) {
                if (rank == 7)
                    out.addPromotions<Us>(makeMoveWord(b - 8, b, 0));
                else
                    out.add(makeMoveWord(b - 8, b, 0));
            }
            // A double step needs b on rank index 3, the square below empty and a pawn two below:
            // b = e4 (28) takes the pawn from e2 (12).
            if (rank == 3 && p.board[b - 8] == 0 && p.board[b - 16] == pawn) out.add(makeMoveWord(b - 16, b, 0));
        } else {
            // The mirror for Black: a single push from b+8, promoting on rank index 0, and a
            // double step onto rank index 4 from two ranks above.
            if (rank <= 5 && p.board[b + 8] == pawn) {
                if (rank == 0)
                    out.addPromotions<Us>(makeMoveWord(b + 8, b, 0));
                else
                    out.add(makeMoveWord(b + 8, b, 0));
            }
            if (rank == 4 && p.board[b + 8] == 0 && p.board[b + 16] == pawn) out.add(makeMoveWord(b + 16, b, 0));
        }
    }
}

// Drops the moves that leave the mover's king attacked; an illegal move's
// slot takes the last move of the list and is examined again.
void removeIllegal(Position& p, MoveList& list, int start) {
    // mover is read before the make switches sides. Filling a dropped slot with the last entry
    // keeps the list compact but reorders the moves after start.
    int mover = p.sideToMove;
    for (int i = start; i < list.count;) {
        Move m = list.entries[i].move;
        uint32_t undo = makeMove(p, m);
        bool illegal = mover == WHITE ? whiteInCheck(p) : blackInCheck(p);
        unmakeMove(p, m, undo);
        if (illegal)
            list.entries[i] = list.entries[--list.count];
        else
            i++;
    }
}

}  // namespace

void generateMoves(Position& p, MoveList& list, bool pseudoOnly) {
    if (listFull(list)) return;
    // Marks where this call's moves begin, so only they pass through removeIllegal.
    int start = list.count;
    Appender out{list.entries, list.count};
    if (p.sideToMove == WHITE)
        generateAll<WHITE>(p, out);
    else
        generateAll<BLACK>(p, out);
    list.count = out.count;
    if (!pseudoOnly) removeIllegal(p, list, start);
}

// Also yields en passant first and queen-only push promotions; no legality filter is applied.
void generateCaptures(Position& p, MoveList& list) {
    if (listFull(list)) return;
    Appender out{list.entries, list.count};
    if (p.sideToMove == WHITE)
        generateCapturesOf<WHITE>(p, out);
    else
        generateCapturesOf<BLACK>(p, out);
    list.count = out.count;
}

// Only the lowest-numbered square in checkers is handled; an empty set appends nothing.
void generateEvasions(Position& p, MoveList& list, Bitboard checkers) {
    if (listFull(list) || !checkers) return;
    Appender out{list.entries, list.count};
    if (p.sideToMove == WHITE)
        generateEvasionsOf<WHITE>(p, out, bitScan(checkers));
    else
        generateEvasionsOf<BLACK>(p, out, bitScan(checkers));
    list.count = out.count;
}

// Only king steps, including the capture of the checker.
void generateKingEvasions(Position& p, MoveList& list, Bitboard checkers) {
    if (listFull(list) || !checkers) return;
    Appender out{list.entries, list.count};
    if (p.sideToMove == WHITE)
        addKingEvasions<WHITE>(p, out, bitScan(checkers), true);
    else
        addKingEvasions<BLACK>(p, out, bitScan(checkers), true);
    list.count = out.count;
}

void addWhitePromotions(MoveList& list, Move base) {
    // Refused as a whole when fewer than four slots remain; unlike the generators, it needs no
    // empty list.
    if (noRoomFor(list, PROMOTION_WORDS)) return;
    Appender out{list.entries, list.count};
    out.addPromotions<WHITE>(base);
    list.count = out.count;
}

void addBlackPromotions(MoveList& list, Move base) {
    if (noRoomFor(list, PROMOTION_WORDS)) return;
    Appender out{list.entries, list.count};
    out.addPromotions<BLACK>(base);
    list.count = out.count;
}

// Compares only the low 12 bits, the from and to squares, so a promotion matches the first of its
// four words, the queen as generated. Returns list.count when nothing matches; a negative start
// counts as 0.
int findMove(const MoveList& list, int start, Move m) {
    if (start < 0) start = 0;
    for (int i = start; i < list.count; i++)
        if (((list.entries[i].move ^ m) & 4095) == 0) return i;
    return list.count;
}
