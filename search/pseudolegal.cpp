/*
 * Tests whether a remembered move word still fits the position's pieces, without generating moves.
 * isMovePossible checks the mover's colour, the captured piece's colour and the promotion field.
 * It then hands the move to a per-piece reachability test: pawn and castling rules have their own
 * helpers, and sliders need the squares of the between table clear. Finally it requires the
 * captured code to match the board. Nothing here tests check.
 */
#include "search/pseudolegal.h"

namespace {

// Any code without BLACK_BIT counts as white, so callers must rule out an empty square first, as
// isMovePossible does for the mover and for a zero capture.
bool isColour(int code, int colour) { return ((code & BLACK_BIT) ? BLACK : WHITE) == colour; }

bool slideIsClear(const Position& p, int from, int to) { return (between[from][to] & p.occupied) == 0; }

// Captures go along the pawn attack patterns, which never wrap around the
// board edge; pushes go one step, or two from the home rank over an empty
// square. En passant takes the pawn beside the empty en-passant square.
bool pawnMovePossible(const Position& p, Move m, int side) {
    int from = moveFrom(m), to = moveTo(m), captured = moveCaptured(m);
    bool white = side == WHITE;
    int forward = white ? 8 : -8;
    int enemyPawn = white ? (PAWN | BLACK_BIT) : PAWN;
    if (captured) {
        Bitboard attacks = white ? whitePawnAttacks[from] : blackPawnAttacks[from];
        if (!(attacks & bitMask[to])) return false;
        if (moveIsEnPassant(m))
            return (int)p.epSquare == to && !p.board[to] && captured == enemyPawn &&
                   p.board[to - forward] == enemyPawn && (to >> 3) == (white ? 5 : 2);
        return true;
    }
    if (moveIsEnPassant(m)) return false;
    if (to == from + forward) return true;
    // Example: white e2 (12) to e4 (28) needs square 20 empty and 28 >> 3 == 3; that the target
    // itself is empty is left to the final board[to] == captured test, with captured 0.
    return to == from + 2 * forward && !p.board[from + forward] && (to >> 3) == (white ? 3 : 4);
}

// A pawn reaching the last rank names the piece it becomes, of its own
// colour; no other move names one.
bool promotionConsistent(Move m, int moverType, int side) {
    int promotion = movePromotion(m);
    bool lastRank = moverType == PAWN && (moveTo(m) >> 3) == (side == WHITE ? 7 : 0);
    if (!lastRank) return promotion == 0;
    // Bits outside the low six and BLACK_BIT are rejected, so a stray flag in the promotion field
    // fails.
    int type = promotion & 63;
    return isColour(promotion, side) && (type == QUEEN || type == ROOK || type == BISHOP || type == KNIGHT) &&
           (promotion & ~(BLACK_BIT | 63)) == 0;
}

bool castlingPossible(const Position& p, int from, int to, int side) {
    // Squares 4 and 60 are the kings' home squares; the king must stand there, with the rook three
    // squares right or four left.
    int home = side == WHITE ? 4 : 60;
    if (from != home) return false;
    uint8_t rook = side == WHITE ? ROOK : (ROOK | BLACK_BIT);
    uint32_t shortRight = side == WHITE ? WHITE_KINGSIDE : BLACK_KINGSIDE;
    uint32_t longRight = side == WHITE ? WHITE_QUEENSIDE : BLACK_QUEENSIDE;
    if (to == home + 2)
        return !p.board[home + 1] && !p.board[home + 2] && p.board[home + 3] == rook && (p.castling & shortRight);
    if (to == home - 2)
        return !p.board[home - 1] && !p.board[home - 2] && !p.board[home - 3] && p.board[home - 4] == rook &&
               (p.castling & longRight);
    return false;
}

}  // namespace

bool isMovePossible(const Position& p, Move m) {
    int from = moveFrom(m), to = moveTo(m), captured = moveCaptured(m);
    int mover = p.board[from];
    // Any side value other than BLACK is treated as white.
    int side = p.sideToMove == BLACK ? BLACK : WHITE;
    if (!mover || from == to || !isColour(mover, side)) return false;
    if (captured && isColour(captured, side)) return false;
    int type = mover & 63;
    if (!promotionConsistent(m, type, side)) return false;

    bool reachable = false;
    switch (type) {
    case PAWN: reachable = pawnMovePossible(p, m, side); break;
    case KNIGHT: reachable = (knightAttacks[from] & bitMask[to]) != 0; break;
    case BISHOP:
        reachable = (lineKind[from][to] == LINE_DIAG_A1H8 || lineKind[from][to] == LINE_DIAG_A8H1) &&
                    slideIsClear(p, from, to);
        break;
    case ROOK:
        reachable = (lineKind[from][to] == LINE_RANK || lineKind[from][to] == LINE_FILE) && slideIsClear(p, from, to);
        break;
    case QUEEN: reachable = lineKind[from][to] != LINE_NONE && slideIsClear(p, from, to); break;
    case KING:
        reachable = (kingAttacks[from] & bitMask[to]) != 0 || castlingPossible(p, from, to, side);
        break;
    default: return false;
    }
    if (!reachable) return false;
    // Only a pawn may carry the en-passant flag, whatever square it names.
    if (type != PAWN && moveIsEnPassant(m)) return false;

    // What the word says it takes stands where it is taken.
    if (moveIsEnPassant(m)) return p.board[side == WHITE ? to - 8 : to + 8] == captured;
    return p.board[to] == captured;
}
