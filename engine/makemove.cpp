/*
 * Makes and unmakes moves on a Position, keeping its board bytes, bitboards, rotated occupancy
 * boards, hash key, material, castling rights, en-passant square and histories in step. One
 * template, makeAny, serves four modes, and MakeParts says which parts each mode keeps. The hash
 * key changes by XOR-ing the key of each changed square once before and once after the change,
 * then inverting the whole key for the side to move. The undo word packs the en-passant square and
 * castling rights; unmakeAny restores them from it and reverses the full make. Checking builds
 * sample made and unmade positions with the position checker.
 */
#include "engine/makemove.h"

#include <cassert>

#include "engine/positioncheck.h"

namespace {

// Which parts of the record a make keeps current.
enum MakeMode { MAKE_FULL, MAKE_DISPLAY, MAKE_ON_BOARD, MAKE_BOOK };

// pieceKeyIndex maps the board byte to one of the 13 contents, the empty square included. XOR-ing
// this key before and after a change therefore swaps the old content's key for the new one.
inline uint64_t squareKey(const Position& p, int sq) { return pieceKeys[sq][pieceKeyIndex[p.board[sq]]]; }

// Moves a piece's bit from one square to another in the colour set, the
// four occupancy boards and the piece's own set.
template <int Us>
inline void toggleSquares(Position& p, Bitboard& pieces, int from, int to) {
    // XOR moves the bit when from is set and to is clear in every set, and the same call moves it
    // back; a captured piece must already be off the to-square.
    Bitboard both = bitMask[from] ^ bitMask[to];
    (Us == WHITE ? p.whitePieces : p.blackPieces) ^= both;
    p.occupied ^= both;
    p.occupiedFiles ^= fileOrderMask[from] ^ fileOrderMask[to];
    p.occupiedDiagA1H8 ^= diagA1H8Mask[from] ^ diagA1H8Mask[to];
    p.occupiedDiagA8H1 ^= diagA8H1Mask[from] ^ diagA8H1Mask[to];
    pieces ^= both;
}

// right is the castling bit the move spends; castled is the bit it sets.
struct CastlePlacement {
    int kingFrom, kingTo, rookFrom, rookTo;
    uint32_t right, castled;
};

// White king side, White queen side, Black king side, Black queen side.
constexpr CastlePlacement castlePlacements[4] = {
    {Sq::e1, Sq::g1, Sq::h1, Sq::f1, WHITE_KINGSIDE, WHITE_CASTLED},
    {Sq::e1, Sq::c1, Sq::a1, Sq::d1, WHITE_QUEENSIDE, WHITE_CASTLED},
    {Sq::e8, Sq::g8, Sq::h8, Sq::f8, BLACK_KINGSIDE, BLACK_CASTLED},
    {Sq::e8, Sq::c8, Sq::a8, Sq::d8, BLACK_QUEENSIDE, BLACK_CASTLED},
};

// The castling right lost when a rook leaves or is taken on a corner.
constexpr uint32_t keepRights(int sq) {
    // The mask is ANDed into the castling bits; it is all ones away from the four corners.
    return sq == Sq::a1 ? ~(uint32_t)WHITE_QUEENSIDE
         : sq == Sq::h1 ? ~(uint32_t)WHITE_KINGSIDE
         : sq == Sq::a8 ? ~(uint32_t)BLACK_QUEENSIDE
         : sq == Sq::h8 ? ~(uint32_t)BLACK_KINGSIDE
                    : ~0u;
}

struct RightsTable {
    uint32_t keep[64];
};

constexpr RightsTable makeRightsTable() {
    RightsTable t{};
    for (int sq = 0; sq < 64; sq++) t.keep[sq] = keepRights(sq);
    return t;
}

// Built at compile time; makeAny indexes it by the from-square of a moving piece and by the
// to-square of a captured one.
constexpr RightsTable rookCornerRights = makeRightsTable();

template <int Us>
constexpr uint8_t colourCode(uint8_t type) {
    return Us == WHITE ? type : (uint8_t)(type | BLACK_BIT);
}

// With Boards false (book mode) only the board bytes and castling change. Keys are the callers'
// part: makeAny pairs the king's from and to squares, and makeKingMove pairs the rook's.
template <int Us, bool Boards>
inline void castle(Position& p, const CastlePlacement& c) {
    p.board[c.kingFrom] = 0;
    p.board[c.kingTo] = colourCode<Us>(KING);
    p.board[c.rookFrom] = 0;
    p.board[c.rookTo] = colourCode<Us>(ROOK);
    if constexpr (Boards) {
        toggleSquares<Us>(p, p.kings[Us], c.kingFrom, c.kingTo);
        toggleSquares<Us>(p, p.rooks[Us], c.rookFrom, c.rookTo);
        p.kingSquare[Us] = c.kingTo;
    }
    p.castling = (p.castling & ~c.right) | c.castled;
}

// The castling bits come back from the undo word, so the inverse only
// moves the pieces.
template <int Us>
inline void uncastle(Position& p, const CastlePlacement& c) {
    p.board[c.kingTo] = 0;
    p.board[c.kingFrom] = colourCode<Us>(KING);
    p.board[c.rookTo] = 0;
    p.board[c.rookFrom] = colourCode<Us>(ROOK);
    toggleSquares<Us>(p, p.kings[Us], c.kingFrom, c.kingTo);
    toggleSquares<Us>(p, p.rooks[Us], c.rookFrom, c.rookTo);
    p.kingSquare[Us] = c.kingFrom;
}

template <int Mode>
struct MakeParts {
    // Board bytes, castling rights and the en-passant square are kept in every mode. Display keeps
    // bitboards and ply count, but no key, material or history. On-board keeps key, history and
    // ply count, and moves only the castling pieces' bitboards. Book keeps the key and its own
    // clocks.
    static constexpr bool bitboards = Mode == MAKE_FULL || Mode == MAKE_DISPLAY;
    static constexpr bool castleBoards = Mode != MAKE_BOOK;
    static constexpr bool key = Mode != MAKE_DISPLAY;
    static constexpr bool material = Mode == MAKE_FULL;
    static constexpr bool history = Mode == MAKE_FULL || Mode == MAKE_ON_BOARD;
    static constexpr bool plyCount = Mode != MAKE_BOOK;
};

// Takes the captured piece off the target square (the board byte is
// overwritten by the caller).
template <int Them, int Mode>
inline void takeCaptured(Position& p, int to, int captured) {
    if constexpr (MakeParts<Mode>::bitboards) removePieceOf<Them>(p, to, captured);
    // Material falls by pieceValue of the captured type, its colour bit masked off.
    if constexpr (MakeParts<Mode>::material) p.material[Them] -= pieceValue[captured & 63];
}

template <int Us, int Mode>
inline void makePawnMove(Position& p, Move m, int from, int to, int captured, uint64_t& key) {
    constexpr int Them = 1 - Us;
    constexpr uint8_t pawn = colourCode<Us>(PAWN);
    constexpr uint8_t enemyPawn = colourCode<Them>(PAWN);
    using Parts = MakeParts<Mode>;
    // promotion is the new piece's whole board byte, and 0 for other moves.
    int promotion = movePromotion(m);
    if (promotion) {
        p.board[to] = (uint8_t)promotion;
        p.board[from] = 0;
        if constexpr (Parts::bitboards) removePieceOf<Us>(p, from, PAWN);
        if (captured) takeCaptured<Them, Mode>(p, to, captured);
        if constexpr (Parts::bitboards) addPieceOf<Us>(p, to);
        // The pawn leaves at 100, the same value the en-passant branch takes off, and the new
        // piece comes in at its own value.
        if constexpr (Parts::material) p.material[Us] += pieceValue[promotion & 63] - 100;
    } else if (m & EN_PASSANT_FLAG) {
        // The taken pawn stands on the mover's rank and the target's file: from 36 to 43 gives (36
        // & 56) | (43 & 7) = 32 | 3 = 35.
        int victim = (from & 56) | (to & 7);
        // makeAny pairs only from and to, so the victim's square is keyed here, before and after
        // it is emptied.
        if constexpr (Parts::key) key ^= squareKey(p, victim);
        p.board[to] = pawn;
        p.board[from] = 0;
        p.board[victim] = 0;
        if constexpr (Parts::key) key ^= squareKey(p, victim);
        if constexpr (Parts::bitboards) {
            toggleSquares<Us>(p, p.pawns[Us], from, to);
            removePieceOf<Them>(p, victim, PAWN);
        }
        if constexpr (Parts::material) p.material[Them] -= 100;
    } else {
        if (captured) takeCaptured<Them, Mode>(p, to, captured);
        p.board[to] = pawn;
        p.board[from] = 0;
        if constexpr (Parts::bitboards) toggleSquares<Us>(p, p.pawns[Us], from, to);
        // A double step gets an en-passant square only when an enemy pawn
        // beside it can take.
        if (to == (Us == WHITE ? from + 16 : from - 16)) {
            // The file tests keep to - 1 and to + 1 from wrapping onto the next rank. Without an
            // adjacent enemy pawn the square stays 0, so positions that differ only by an unusable
            // en-passant square hash alike.
            int file = from & 7;
            if ((file > 0 && p.board[to - 1] == enemyPawn) || (file < 7 && p.board[to + 1] == enemyPawn))
                p.epSquare = (uint32_t)(Us == WHITE ? from + 8 : from - 8);
        }
    }
}

template <int Us, int Mode>
inline void makeKingMove(Position& p, int from, int to, int captured, uint64_t& key) {
    constexpr int Them = 1 - Us;
    constexpr int home = Us == WHITE ? Sq::e1 : Sq::e8;
    using Parts = MakeParts<Mode>;
    // A king two files from its home square is castling. Index 0 or 2 picks the colour, and +1
    // picks the queen side, where to < from.
    if (from == home && (to == home + 2 || to == home - 2)) {
        const CastlePlacement& c = castlePlacements[(Us == WHITE ? 0 : 2) + (to < from ? 1 : 0)];
        if constexpr (Parts::key) key ^= squareKey(p, c.rookFrom) ^ squareKey(p, c.rookTo);
        castle<Us, Parts::castleBoards>(p, c);
        if constexpr (Parts::key) key ^= squareKey(p, c.rookFrom) ^ squareKey(p, c.rookTo);
        return;
    }
    if (captured) takeCaptured<Them, Mode>(p, to, captured);
    p.board[to] = colourCode<Us>(KING);
    p.board[from] = 0;
    if constexpr (Parts::bitboards) {
        toggleSquares<Us>(p, p.kings[Us], from, to);
        p.kingSquare[Us] = to;
    }
    // An ordinary king move clears both of its side's rights.
    p.castling &= Us == WHITE ? ~(uint32_t)(WHITE_KINGSIDE | WHITE_QUEENSIDE)
                              : ~(uint32_t)(BLACK_KINGSIDE | BLACK_QUEENSIDE);
}

template <int Us, int Mode>
inline void makePieceMove(Position& p, Bitboard& pieces, int piece, int from, int to, int captured) {
    if (captured) takeCaptured<1 - Us, Mode>(p, to, captured);
    p.board[to] = (uint8_t)piece;
    p.board[from] = 0;
    if constexpr (MakeParts<Mode>::bitboards) toggleSquares<Us>(p, pieces, from, to);
}

template <int Mode>
inline uint32_t makeAny(Position& p, Move m) {
    using Parts = MakeParts<Mode>;
    // Castling sits in the low 16 bits and the en-passant square above them: square 20 with
    // castling 5 gives 20 * 65536 + 5.
    uint32_t undo = p.epSquare * 65536 + p.castling;

    // A null move only flips the side, inverts the key and, in modes with a ply count, records
    // itself.
    if (m == NULL_MOVE) {
        p.sideToMove ^= 1;
        if constexpr (Parts::key) p.hashKey = ~p.hashKey;
        if constexpr (Parts::plyCount) {
            p.keyHistory[p.plyCount] = p.hashKey;
            p.moveHistory[p.plyCount] = NULL_MOVE;
            p.plyCount++;
        }
        return undo;
    }

    int from = moveFrom(m), to = moveTo(m), captured = moveCaptured(m);
    uint32_t oldEp = p.epSquare;
    // The en-passant square lasts one move: it is cleared here and set again only by a double step
    // in makePawnMove.
    p.epSquare = 0;
    int piece = p.board[from];
    uint64_t key = p.hashKey;
    // This is the first half of the key pairing, taking out the old contents of from and to. A
    // knight taking on to removes knight-at-from and victim-at-to here, and the second half adds
    // empty-at-from and knight-at-to.
    if constexpr (Parts::key) key ^= squareKey(p, from) ^ squareKey(p, to);

    // The whole board byte, colour bit included, picks the colour template and the piece's set.
    switch (piece) {
    case PAWN: makePawnMove<WHITE, Mode>(p, m, from, to, captured, key); break;
    case PAWN | BLACK_BIT: makePawnMove<BLACK, Mode>(p, m, from, to, captured, key); break;
    case KING: makeKingMove<WHITE, Mode>(p, from, to, captured, key); break;
    case KING | BLACK_BIT: makeKingMove<BLACK, Mode>(p, from, to, captured, key); break;
    case KNIGHT: makePieceMove<WHITE, Mode>(p, p.knights[WHITE], piece, from, to, captured); break;
    case BISHOP: makePieceMove<WHITE, Mode>(p, p.bishops[WHITE], piece, from, to, captured); break;
    case ROOK: makePieceMove<WHITE, Mode>(p, p.rooks[WHITE], piece, from, to, captured); break;
    case QUEEN: makePieceMove<WHITE, Mode>(p, p.queens[WHITE], piece, from, to, captured); break;
    case KNIGHT | BLACK_BIT: makePieceMove<BLACK, Mode>(p, p.knights[BLACK], piece, from, to, captured); break;
    case BISHOP | BLACK_BIT: makePieceMove<BLACK, Mode>(p, p.bishops[BLACK], piece, from, to, captured); break;
    case ROOK | BLACK_BIT: makePieceMove<BLACK, Mode>(p, p.rooks[BLACK], piece, from, to, captured); break;
    case QUEEN | BLACK_BIT: makePieceMove<BLACK, Mode>(p, p.queens[BLACK], piece, from, to, captured); break;
    default: break;
    }

    // A code sharing a bit with ROOK clears the right of a corner it leaves or is taken on;
    // elsewhere the mask is all ones.
    if (piece & ROOK) p.castling &= rookCornerRights.keep[from];
    if (captured & ROOK) p.castling &= rookCornerRights.keep[to];

    if constexpr (Parts::key) {
        key ^= squareKey(p, from) ^ squareKey(p, to);
        // Inverting the key stands for the change of side, so two inversions cancel.
        key = ~key;
        // En-passant keys are exchanged only when the square changed; otherwise the two terms
        // would cancel anyway.
        if (p.epSquare != oldEp) key ^= epKeys[p.epSquare] ^ epKeys[oldEp];
        p.hashKey = key;
    }
    int mover = p.sideToMove;
    p.sideToMove ^= 1;
    if constexpr (Parts::history) {
        // Entry plyCount, written before the count rises, holds the key after this move, which is
        // what makeMove asserts.
        p.keyHistory[p.plyCount] = p.hashKey;
        p.moveHistory[p.plyCount] = m;
    }
    if constexpr (Parts::plyCount) p.plyCount++;
    // Book mode keeps the game clocks itself, by the same rule as playGameMove.
    if constexpr (Mode == MAKE_BOOK) {
        if ((piece & 63) != PAWN && captured == 0)
            p.halfmoveClock++;
        else
            p.halfmoveClock = 0;
        if (mover == BLACK) p.fullmoveNumber++;
    }
    return undo;
}

// Unmake updates bitboards and material unconditionally, matching the full make of makeMove. A
// promotion arrives here already turned back into a pawn on to.
template <int Us>
inline void unmakePawnMove(Position& p, Move m, int from, int to, int captured, uint64_t& key) {
    constexpr int Them = 1 - Us;
    p.board[from] = colourCode<Us>(PAWN);
    if (m & EN_PASSANT_FLAG) {
        int victim = (from & 56) | (to & 7);
        p.board[to] = 0;
        toggleSquares<Us>(p, p.pawns[Us], from, to);
        // The victim's square is keyed before and after its pawn returns, as in the make.
        key ^= squareKey(p, victim);
        p.board[victim] = colourCode<Them>(PAWN);
        key ^= squareKey(p, victim);
        addPieceOf<Them>(p, victim);
        p.material[Them] += 100;
        return;
    }
    // captured is a board byte, 0 when nothing was taken, so one store either restores the
    // to-square or empties it.
    p.board[to] = (uint8_t)captured;
    toggleSquares<Us>(p, p.pawns[Us], from, to);
    if (captured) {
        addPieceOf<Them>(p, to);
        p.material[Them] += pieceValue[captured & 63];
    }
}

template <int Us>
inline void unmakeKingMove(Position& p, int from, int to, int captured, uint64_t& key) {
    constexpr int Them = 1 - Us;
    constexpr int home = Us == WHITE ? Sq::e1 : Sq::e8;
    // Castling is recognised as in the make; the rights come back from the undo word, not from
    // here.
    if (from == home && (to == home + 2 || to == home - 2)) {
        const CastlePlacement& c = castlePlacements[(Us == WHITE ? 0 : 2) + (to < from ? 1 : 0)];
        key ^= squareKey(p, c.rookFrom) ^ squareKey(p, c.rookTo);
        uncastle<Us>(p, c);
        key ^= squareKey(p, c.rookFrom) ^ squareKey(p, c.rookTo);
        return;
    }
    p.board[from] = colourCode<Us>(KING);
    p.board[to] = (uint8_t)captured;
    toggleSquares<Us>(p, p.kings[Us], from, to);
    p.kingSquare[Us] = from;
    if (captured) {
        addPieceOf<Them>(p, to);
        p.material[Them] += pieceValue[captured & 63];
    }
}

template <int Us>
inline void unmakePieceMove(Position& p, Bitboard& pieces, int piece, int from, int to, int captured) {
    p.board[from] = (uint8_t)piece;
    p.board[to] = (uint8_t)captured;
    toggleSquares<Us>(p, pieces, from, to);
    if (captured) {
        addPieceOf<1 - Us>(p, to);
        p.material[1 - Us] += pieceValue[captured & 63];
    }
}

template <int Them>
inline bool attackedBy(const Position& p, int sq) {
    // Looks outward from sq. A knight, king or pawn that a piece on sq would reach attacks sq,
    // using the pawn table of the other colour. A slider on a ray through sq attacks when no
    // occupied square lies between them, and b &= b - 1 drops each slider after its test.
    if (knightAttacks[sq] & p.knights[Them]) return true;
    if ((Them == BLACK ? whitePawnAttacks[sq] : blackPawnAttacks[sq]) & p.pawns[Them]) return true;
    if (kingAttacks[sq] & p.kings[Them]) return true;
    for (Bitboard b = bishopRays[sq] & (p.bishops[Them] | p.queens[Them]); b; b &= b - 1)
        if (!(between[bitScan(b)][sq] & p.occupied)) return true;
    for (Bitboard r = rookRays[sq] & (p.rooks[Them] | p.queens[Them]); r; r &= r - 1)
        if (!(between[bitScan(r)][sq] & p.occupied)) return true;
    return false;
}

void unmakeAny(Position& p, Move m, uint32_t undo) {
    if (m == NULL_MOVE) {
        p.sideToMove ^= 1;
        p.plyCount--;
        p.hashKey = ~p.hashKey;
        return;
    }
    p.sideToMove ^= 1;
    uint32_t madeEp = p.epSquare;
    // The en-passant square and castling return from the undo word; madeEp keeps the made
    // position's square for the key.
    p.epSquare = undo >> 16;
    p.castling = undo & 65535;

    int from = moveFrom(m), to = moveTo(m), captured = moveCaptured(m);
    // Keys of from and to are paired while they still hold the made position, promoted piece
    // included. The second half, after the pieces are back, completes the swap.
    uint64_t key = p.hashKey ^ squareKey(p, from) ^ squareKey(p, to);

    int piece = p.board[to];
    int promotion = movePromotion(m);
    // A non-promotion has promotion 0, so only a promoted piece standing on to matches.
    if (piece != 0 && piece == promotion) {
        // Turn the promoted piece back into the pawn; the rest is a pawn move.
        if (piece & BLACK_BIT) {
            removePieceOf<BLACK>(p, to, piece);
            p.board[to] = PAWN | BLACK_BIT;
            addPieceOf<BLACK>(p, to);
            // Material changes by the difference: the pawn's 100 comes back and the promoted
            // piece's value goes.
            p.material[BLACK] += 100 - pieceValue[promotion & 63];
        } else {
            removePieceOf<WHITE>(p, to, piece);
            p.board[to] = PAWN;
            addPieceOf<WHITE>(p, to);
            p.material[WHITE] += 100 - pieceValue[promotion & 63];
        }
        piece = p.board[to];
    }

    switch (piece) {
    case PAWN: unmakePawnMove<WHITE>(p, m, from, to, captured, key); break;
    case PAWN | BLACK_BIT: unmakePawnMove<BLACK>(p, m, from, to, captured, key); break;
    case KING: unmakeKingMove<WHITE>(p, from, to, captured, key); break;
    case KING | BLACK_BIT: unmakeKingMove<BLACK>(p, from, to, captured, key); break;
    case KNIGHT: unmakePieceMove<WHITE>(p, p.knights[WHITE], piece, from, to, captured); break;
    case BISHOP: unmakePieceMove<WHITE>(p, p.bishops[WHITE], piece, from, to, captured); break;
    case ROOK: unmakePieceMove<WHITE>(p, p.rooks[WHITE], piece, from, to, captured); break;
    case QUEEN: unmakePieceMove<WHITE>(p, p.queens[WHITE], piece, from, to, captured); break;
    case KNIGHT | BLACK_BIT: unmakePieceMove<BLACK>(p, p.knights[BLACK], piece, from, to, captured); break;
    case BISHOP | BLACK_BIT: unmakePieceMove<BLACK>(p, p.bishops[BLACK], piece, from, to, captured); break;
    case ROOK | BLACK_BIT: unmakePieceMove<BLACK>(p, p.rooks[BLACK], piece, from, to, captured); break;
    case QUEEN | BLACK_BIT: unmakePieceMove<BLACK>(p, p.queens[BLACK], piece, from, to, captured); break;
    default: break;
    }

    key ^= squareKey(p, from) ^ squareKey(p, to);
    key = ~key;
    if (p.epSquare != madeEp) key ^= epKeys[p.epSquare] ^ epKeys[madeEp];
    p.hashKey = key;
    // History entries are left as they are; the lower count simply stops reading them.
    p.plyCount--;
}

// After a make or unmake the whole check runs for one position in
// FULL_CHECK_SHARE, picked by the low bits of the key: at every node it
// would make perft in the checking builds about ten times slower, and a
// faulty path of make or unmake is met again and again.
constexpr uint64_t FULL_CHECK_SHARE = 32;

const char* madeMoveFault(const Position& p) {
    // Samples by the low five bits of the key: (key & 31) == 0 holds for about one position in 32.
    return (p.hashKey & (FULL_CHECK_SHARE - 1)) == 0 ? positionFault(p) : nullptr;
}

// Make and unmake must keep a consistent position consistent. A position
// that was stale before is not their fault (the display make leaves key and
// material behind, and the generator still makes moves there): when the
// check fails, the move is replayed backwards or forwards on a copy to see
// which it was. Only checking builds come here.
// A hand-made board with several kings of a side (the readers allow it;
// the protocols refuse to play on it) keeps no square for a king taken
// off, so what make leaves there is no fault of make.
bool oneKingEach(const Position& p) {
    return popCount(p.kings[WHITE]) == 1 && popCount(p.kings[BLACK]) == 1;
}

// A fault after a make is reported only if undoing the move on a copy gives a consistent position
// with one king each.
void checkMadeMove(const Position& p, Move m, uint32_t undo) {
    const char* fault = madeMoveFault(p);
    if (!fault) return;
    Position before = p;
    unmakeAny(before, m, undo);
    if (oneKingEach(before) && positionIsConsistent(before)) positionCheckFailed(fault);
}

// A fault after an unmake is checked the same way, by replaying the move forward with a full make
// on a copy.
void checkUnmadeMove(const Position& p, Move m) {
    const char* fault = madeMoveFault(p);
    if (!fault) return;
    Position before = p;
    makeAny<MAKE_FULL>(before, m);
    if (oneKingEach(before) && positionIsConsistent(before)) positionCheckFailed(fault);
}

}  // namespace

uint32_t makeMove(Position& p, Move m) {
    // The history needs room for the entry this make writes at plyCount.
    assert(p.plyCount >= 0 && p.plyCount < HISTORY_SIZE);
    uint32_t undo = makeAny<MAKE_FULL>(p, m);
    assert(p.keyHistory[p.plyCount - 1] == p.hashKey);
    if (positionChecks) checkMadeMove(p, m, undo);
    return undo;
}

void unmakeMove(Position& p, Move m, uint32_t undo) {
    assert(p.plyCount > 0);
    unmakeAny(p, m, undo);
    if (positionChecks) checkUnmadeMove(p, m);
}

bool isAttackedByWhite(const Position& p, int sq) { return attackedBy<WHITE>(p, sq); }
bool isAttackedByBlack(const Position& p, int sq) { return attackedBy<BLACK>(p, sq); }
bool whiteInCheck(const Position& p) { return attackedBy<BLACK>(p, p.kingSquare[WHITE]); }
bool blackInCheck(const Position& p) { return attackedBy<WHITE>(p, p.kingSquare[BLACK]); }

// Collects colour's attackers of sq through the rotated occupancy lookups from sq; pawns use the
// other colour's table, as in attackedBy.
Bitboard attackersOf(const Position& p, int sq, int colour) {
    Bitboard set = (colour == WHITE ? blackPawnAttacks[sq] : whitePawnAttacks[sq]) & p.pawns[colour];
    set |= knightAttacks[sq] & p.knights[colour];
    set |= kingAttacks[sq] & p.kings[colour];
    set |= bishopAttacksFrom(sq, p.occupiedDiagA1H8, p.occupiedDiagA8H1) & (p.bishops[colour] | p.queens[colour]);
    set |= rookAttacksFrom(sq, p.occupied, p.occupiedFiles) & (p.rooks[colour] | p.queens[colour]);
    return set;
}

// Both colours at once: each slider line is looked up a single time.
Bitboard attackersOfBoth(const Position& p, int sq) {
    Bitboard set = (blackPawnAttacks[sq] & p.pawns[WHITE]) | (whitePawnAttacks[sq] & p.pawns[BLACK]);
    set |= knightAttacks[sq] & (p.knights[WHITE] | p.knights[BLACK]);
    set |= kingAttacks[sq] & (p.kings[WHITE] | p.kings[BLACK]);
    const Bitboard queens = p.queens[WHITE] | p.queens[BLACK];
    set |= bishopAttacksFrom(sq, p.occupiedDiagA1H8, p.occupiedDiagA8H1) & (p.bishops[WHITE] | p.bishops[BLACK] | queens);
    set |= rookAttacksFrom(sq, p.occupied, p.occupiedFiles) & (p.rooks[WHITE] | p.rooks[BLACK] | queens);
    return set;
}

bool makeMoveForDisplay(Position& p, Move m) {
    // The display make raises plyCount, so it stops at HISTORY_SIZE; it leaves key and material
    // behind.
    if (p.plyCount >= HISTORY_SIZE) return false;
    makeAny<MAKE_DISPLAY>(p, m);
    return true;
}

bool makeMoveOnBoard(Position& p, Move m) {
    // The on-board make writes the histories and stops at MAX_GAME_PLIES, the same limit
    // playGameMove has.
    if (p.plyCount >= MAX_GAME_PLIES) return false;
    makeAny<MAKE_ON_BOARD>(p, m);
    return true;
}

// The book make writes no history and no ply count, so it has no limit.
void makeMoveForBook(Position& p, Move m) { makeAny<MAKE_BOOK>(p, m); }
