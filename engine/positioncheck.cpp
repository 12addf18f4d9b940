#include "engine/positioncheck.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace {

bool isPieceCode(int code) {
    int type = code & 63;
    return (code & ~(63 | BLACK_BIT)) == 0 && type != 0 && (type & (type - 1)) == 0 && type <= KING;
}

}  // namespace

const char* positionFault(const Position& p) {
    if (p.sideToMove > BLACK) return "side to move";
    if (p.plyCount < 0 || p.plyCount > HISTORY_SIZE) return "ply count outside the histories";
    if (p.castling > 63) return "castling bits";
    if (p.epSquare != 0 && !(p.epSquare >= 16 && p.epSquare < 24) && !(p.epSquare >= 40 && p.epSquare < 48))
        return "en-passant square";

    // Everything the board array implies, in one pass over the squares.
    Bitboard pieces[2][6] = {};
    Bitboard rotatedFiles = 0, rotatedA1H8 = 0, rotatedA8H1 = 0;
    int material[2] = {0, 0};
    for (int sq = 0; sq < 64; sq++) {
        int code = p.board[sq];
        if (!code) continue;
        if (!isPieceCode(code)) return "board byte that is no piece code";
        int side = (code & BLACK_BIT) ? BLACK : WHITE;
        pieces[side][std::countr_zero((unsigned)(code & 63))] |= bitMask[sq];
        rotatedFiles |= fileOrderMask[sq];
        rotatedA1H8 |= diagA1H8Mask[sq];
        rotatedA8H1 |= diagA8H1Mask[sq];
        material[side] += pieceValue[code & 63];
    }
    // Indexed by the bit of the piece type: pawn, knight, bishop, rook, queen, king.
    const Bitboard* pairs[6] = {p.pawns, p.knights, p.bishops, p.rooks, p.queens, p.kings};
    Bitboard colour[2] = {0, 0};
    for (int side = WHITE; side <= BLACK; side++) {
        for (int type = 0; type < 6; type++) {
            if (pairs[type][side] != pieces[side][type]) return "board array and piece bitboards";
            colour[side] |= pieces[side][type];
        }
    }
    if (p.whitePieces != colour[WHITE] || p.blackPieces != colour[BLACK]) return "colour sets";
    if (p.occupied != (colour[WHITE] | colour[BLACK])) return "occupied set";
    if (p.occupiedFiles != rotatedFiles) return "file-major rotated board";
    if (p.occupiedDiagA1H8 != rotatedA1H8) return "a1-h8 rotated board";
    if (p.occupiedDiagA8H1 != rotatedA8H1) return "a8-h1 rotated board";
    for (int side = WHITE; side <= BLACK; side++) {
        if (p.pieceCount[side] != popCount(colour[side])) return "piece count";
        // A hand-made board may hold no king or several; only a single king
        // has a square to agree with.
        Bitboard kings = p.kings[side];
        if (kings && !(kings & (kings - 1)) && p.kingSquare[side] != bitScan(kings)) return "king square";
    }
    // Make and unmake count a pawn leaving by promotion or en passant as
    // exactly 100, so the sums match a recount only while a pawn is worth
    // that (random mode may move it by a few points).
    if (pieceValue[PAWN] == 100 && (p.material[WHITE] != material[WHITE] || p.material[BLACK] != material[BLACK]))
        return "material sums";
    if (p.hashKey != computeHashKey(p)) return "hash key";
    return nullptr;
}

void positionCheckFailed(const char* fault) {
    fprintf(stderr, "Position check failed: %s\n", fault);
    fflush(stderr);
    abort();
}
