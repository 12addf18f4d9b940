#include "eval/threats.h"

namespace {

// Multi-threat penalties: two pieces hit by pawns, two heavy pieces by
// minors (more when both hang), two royal pieces by rooks (more when both
// hang), and two of our hanging pieces or a hanging piece and a queen check.
constexpr int PAWN_FORK_PENALTY = 200;
constexpr int MINOR_FORK_PENALTY = 200;
constexpr int MINOR_FORK_HANGING_PENALTY = 500;
constexpr int ROOK_FORK_PENALTY = 400;
constexpr int ROOK_FORK_HANGING_PENALTY = 900;
constexpr int HANGING_HEAVY_PENALTY = 500;
constexpr int HANGING_PIECES_PENALTY = 300;
constexpr int HANGING_PAWNS_PENALTY = 100;

}  // namespace

int multiThreatPenalty(const Position& p, const EvalState& es) {
    const int us = p.sideToMove, them = us ^ 1;
    const Bitboard hangingUs = es.hanging[us];
    const Bitboard own = us == WHITE ? p.whitePieces : p.blackPieces;
    const Bitboard nonPawns = own & ~p.pawns[us];
    const Bitboard heavy = p.rooks[us] | p.queens[us] | p.kings[us];
    const Bitboard royal = p.queens[us] | p.kings[us];
    int penalty = 0;
    if (popCount((hangingUs | es.pawnAttackMap[them]) & nonPawns) >= 2) penalty = PAWN_FORK_PENALTY;
    Bitboard t2 = (hangingUs | es.minorAttackMap[them]) & heavy;
    if (popCount(t2) >= 2) penalty = t2 == (hangingUs & heavy) ? MINOR_FORK_HANGING_PENALTY : MINOR_FORK_PENALTY;
    Bitboard t3 = (hangingUs | es.rookAttackMap[them]) & royal;
    if (popCount(t3) >= 2) {
        penalty = t3 == (hangingUs & royal) ? ROOK_FORK_HANGING_PENALTY : ROOK_FORK_PENALTY;
    } else if (penalty == 0) {
        Bitboard t4 = hangingUs | (es.queenAttackMap[them] & p.kings[us]);
        if (popCount(t4) >= 2)
            penalty = !(t4 & ~heavy) ? HANGING_HEAVY_PENALTY
                      : !(t4 & ~nonPawns) ? HANGING_PIECES_PENALTY
                                          : HANGING_PAWNS_PENALTY;
    }
    return penalty;
}
