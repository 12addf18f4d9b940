#include "book/polyglot.h"

#include <new>

#include "book/polyglotkeys.h"
#include "engine/move.h"
#include "engine/movegen.h"

namespace {

// The format's piece kinds: black pawn 0, white pawn 1, black knight 2, ...
// white king 11.
int pieceKind(int code) {
    int type = 0;
    switch (code & 63) {
    case PAWN: type = 0; break;
    case KNIGHT: type = 1; break;
    case BISHOP: type = 2; break;
    case ROOK: type = 3; break;
    case QUEEN: type = 4; break;
    default: type = 5; break;
    }
    return 2 * type + ((code & BLACK_BIT) ? 0 : 1);
}

constexpr int SQUARES = 64;
// Castling rights in the order of the format's four numbers.
constexpr uint32_t CASTLE_RIGHTS[4] = {WHITE_KINGSIDE, WHITE_QUEENSIDE, BLACK_KINGSIDE, BLACK_QUEENSIDE};

// Move code fields: to-square in bits 0-5, from-square in 6-11, promotion
// in 12-14 (knight 1 ... queen 4); bit 15 is never set.
constexpr int CODE_FROM_SHIFT = 6;
constexpr int CODE_PROMOTION_SHIFT = 12;
constexpr uint16_t CODE_SQUARE_MASK = 63;
constexpr uint16_t CODE_PROMOTION_MASK = 7;
constexpr uint16_t CODE_UNUSED_BIT = 0x8000;
constexpr int POLYGLOT_QUEEN = 4;

int promotionIndex(int type) {
    switch (type & 63) {
    case KNIGHT: return 1;
    case BISHOP: return 2;
    case ROOK: return 3;
    case QUEEN: return POLYGLOT_QUEEN;
    default: return 0;
    }
}

// Castling as the king's move in Brixa's words and as the king taking its
// rook in the format's.
struct CastleSquares {
    int king, brixaTo, rook;
};
constexpr CastleSquares CASTLINGS[4] = {
    {Sq::e1, Sq::g1, Sq::h1}, {Sq::e1, Sq::c1, Sq::a1}, {Sq::e8, Sq::g8, Sq::h8}, {Sq::e8, Sq::c8, Sq::a8}};

// A code that can be a move on some board: two different squares, and a
// promotion only for a step onto the last rank. The empty code is allowed
// (books carry it, and it is passed over). Anything else means the bytes
// are no Polyglot book.
bool moveCodeOnABoard(uint16_t code) {
    if (code == 0) return true;
    if (code & CODE_UNUSED_BIT) return false;
    const int from = (code >> CODE_FROM_SHIFT) & CODE_SQUARE_MASK;
    const int to = code & CODE_SQUARE_MASK;
    const int promotion = (code >> CODE_PROMOTION_SHIFT) & CODE_PROMOTION_MASK;
    if (from == to || promotion > POLYGLOT_QUEEN) return false;
    if (promotion == 0) return true;
    const int fromRank = from >> 3, toRank = to >> 3;
    return (fromRank == 6 && toRank == 7) || (fromRank == 1 && toRank == 0);
}

bool isKing(const Position& p, int sq) { return (p.board[sq] & 63) == KING; }

// A castling right as the format counts it: Brixa keeps the other wing's
// bit after a castling (the castled flag stops the generator), and a right
// needs its king and rook at home.
bool castlingRight(const Position& p, int i) {
    const CastleSquares& c = CASTLINGS[i];
    const int colour = i < 2 ? 0 : BLACK_BIT;
    const uint32_t castled = i < 2 ? WHITE_CASTLED : BLACK_CASTLED;
    return (p.castling & CASTLE_RIGHTS[i]) && !(p.castling & castled) && p.board[c.king] == (KING | colour) &&
           p.board[c.rook] == (ROOK | colour);
}

uint64_t bigEndian(const unsigned char* bytes, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; i++) value = value << 8 | bytes[i];
    return value;
}

constexpr int KEY_BYTES = 8;
constexpr int MOVE_OFFSET = 8;
constexpr int WEIGHT_OFFSET = 10;
constexpr int FIELD16_BYTES = 2;
// Entries read per step.
constexpr size_t READ_CHUNK = 4096;

}  // namespace

uint64_t polyglotKey(const Position& p) {
    uint64_t key = 0;
    for (int sq = 0; sq < SQUARES; sq++)
        if (p.board[sq] != EMPTY) key ^= polyglotRandom[SQUARES * pieceKind(p.board[sq]) + sq];
    for (int i = 0; i < 4; i++)
        if (castlingRight(p, i)) key ^= polyglotRandom[POLYGLOT_CASTLE_OFFSET + i];
    // The en-passant file counts only when the side to move has a pawn
    // beside the pawn that advanced, legal capture or not.
    const int ep = (int)p.epSquare;
    if (ep > 0 && ep < SQUARES) {
        const bool whiteToMove = p.sideToMove == WHITE;
        const int pushed = whiteToMove ? ep - 8 : ep + 8;
        const int capturer = whiteToMove ? PAWN : (PAWN | BLACK_BIT);
        const int file = ep & 7;
        const bool beside = (file > 0 && pushed - 1 >= 0 && p.board[pushed - 1] == capturer) ||
                            (file < 7 && pushed + 1 < SQUARES && p.board[pushed + 1] == capturer);
        if (beside) key ^= polyglotRandom[POLYGLOT_EN_PASSANT_OFFSET + file];
    }
    if (p.sideToMove == WHITE) key ^= polyglotRandom[POLYGLOT_TURN_OFFSET];
    return key;
}

Move polyglotMoveWord(Position& p, uint16_t code) {
    if (code == 0 || (code & CODE_UNUSED_BIT)) return 0;
    const int from = (code >> CODE_FROM_SHIFT) & CODE_SQUARE_MASK;
    int to = code & CODE_SQUARE_MASK;
    const int promotion = (code >> CODE_PROMOTION_SHIFT) & CODE_PROMOTION_MASK;
    for (const CastleSquares& c : CASTLINGS)
        if (from == c.king && to == c.rook && isKing(p, from)) to = c.brixaTo;
    MoveList moves;
    generateMoves(p, moves, false);
    for (int i = 0; i < moves.count; i++) {
        const Move m = moves.entries[i].move;
        if (moveFrom(m) == from && moveTo(m) == to && promotionIndex(movePromotion(m)) == promotion) return m;
    }
    return 0;
}

uint16_t polyglotMoveCode(const Position& p, Move m) {
    const int from = moveFrom(m);
    int to = moveTo(m);
    if (isKing(p, from))
        for (const CastleSquares& c : CASTLINGS)
            if (from == c.king && to == c.brixaTo) to = c.rook;
    return (uint16_t)(to | from << CODE_FROM_SHIFT | promotionIndex(movePromotion(m)) << CODE_PROMOTION_SHIFT);
}

bool polyglotShape(uint64_t size) {
    return size >= POLYGLOT_ENTRY_BYTES && size % POLYGLOT_ENTRY_BYTES <= 1;
}

PolyglotVerdict readPolyglotBook(FILE* f, uint64_t size, std::vector<PolyglotEntry>& entries) {
    entries.clear();
    if (!polyglotShape(size)) return {POLYGLOT_NOT_ITS_SHAPE, 0, 0};
    if (size > POLYGLOT_MAX_BYTES) return {POLYGLOT_TOO_LARGE, 0, 0};
    const size_t count = (size_t)(size / POLYGLOT_ENTRY_BYTES);
    try {
        entries.reserve(count);
    } catch (const std::bad_alloc&) {
        return {POLYGLOT_TOO_LARGE, 0, 0};
    }
    std::vector<unsigned char> chunk(READ_CHUNK * POLYGLOT_ENTRY_BYTES);
    unsigned char* bytes = chunk.data();
    PolyglotVerdict verdict{POLYGLOT_BOOK, 0, 0};
    bool anyMove = false;
    while (entries.size() < count && verdict.check == POLYGLOT_BOOK) {
        const size_t step = count - entries.size() < READ_CHUNK ? count - entries.size() : READ_CHUNK;
        // A file that shrank while it was read is a cut book.
        if (fread(bytes, POLYGLOT_ENTRY_BYTES, step, f) != step) {
            verdict.check = POLYGLOT_NOT_ITS_SHAPE;
            break;
        }
        for (size_t i = 0; i < step; i++) {
            const unsigned char* b = bytes + i * POLYGLOT_ENTRY_BYTES;
            PolyglotEntry e{bigEndian(b, KEY_BYTES), (uint16_t)bigEndian(b + MOVE_OFFSET, FIELD16_BYTES),
                            (uint16_t)bigEndian(b + WEIGHT_OFFSET, FIELD16_BYTES)};
            if (!moveCodeOnABoard(e.move)) verdict = {POLYGLOT_IMPOSSIBLE_MOVE, entries.size() + 1, e.move};
            else if (!entries.empty() && e.key < entries.back().key) verdict.check = POLYGLOT_UNSORTED;
            if (verdict.check != POLYGLOT_BOOK) break;
            anyMove = anyMove || e.move != 0;
            entries.push_back(e);
        }
    }
    if (verdict.check == POLYGLOT_BOOK && !anyMove) verdict.check = POLYGLOT_NO_MOVE;
    if (verdict.check != POLYGLOT_BOOK) {
        entries.clear();
        entries.shrink_to_fit();
    }
    return verdict;
}

void writePolyglotEntry(unsigned char* bytes, const PolyglotEntry& e) {
    for (int i = 0; i < KEY_BYTES; i++) bytes[i] = (unsigned char)(e.key >> (8 * (KEY_BYTES - 1 - i)));
    bytes[MOVE_OFFSET] = (unsigned char)(e.move >> 8);
    bytes[MOVE_OFFSET + 1] = (unsigned char)e.move;
    bytes[WEIGHT_OFFSET] = (unsigned char)(e.weight >> 8);
    bytes[WEIGHT_OFFSET + 1] = (unsigned char)e.weight;
    for (int i = WEIGHT_OFFSET + 2; i < POLYGLOT_ENTRY_BYTES; i++) bytes[i] = 0;
}
