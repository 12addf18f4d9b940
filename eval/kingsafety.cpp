#include "eval/kingsafety.h"

#include "eval/evaltables.h"

// King squares are masked so that a board set up without a king (an
// edited position) cannot index outside the tables.
int kingProximityTerm(const Position& p) {
    return 5 * (popCount(p.whitePieces & kingAttacks[p.kingSquare[BLACK] & 63]) -
                popCount(p.blackPieces & kingAttacks[p.kingSquare[WHITE] & 63]));
}

int castledKingBishopTerm(const Position& p) {
    int s = 0;
    if (p.kingSquare[WHITE] == Sq::g1 && p.board[Sq::g2] != PAWN && p.board[Sq::h3] == (BISHOP | BLACK_BIT))
        s -= 30;
    if (p.kingSquare[BLACK] == Sq::g8 && p.board[Sq::g7] != (PAWN | BLACK_BIT) && p.board[Sq::h6] == BISHOP)
        s += 30;
    return s;
}
