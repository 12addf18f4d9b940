#include "eval/threats.h"

#include <algorithm>

namespace {

// Quick returns when not in check and nothing hangs: a pawn attacks their
// queen or king, a minor piece does, a pawn attacks a rook or a rook their
// queen or king; a lesser threat only adds to the material.
constexpr int ROYAL_ATTACKED_BY_PAWN = 800;
constexpr int ROYAL_ATTACKED_BY_MINOR = 600;
constexpr int HEAVY_ATTACKED = 400;
constexpr int MINOR_THREAT_BONUS = 200;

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

void findThreats(const Position& p, EvalState& es) {
    const int us = p.sideToMove, them = us ^ 1;
    es.hanging[WHITE] = p.whitePieces & es.allAttackMap[BLACK] & ~es.allAttackMap[WHITE];
    es.hanging[BLACK] = p.blackPieces & es.allAttackMap[WHITE] & ~es.allAttackMap[BLACK];
    es.inCheck = (es.allAttackMap[them] & p.kings[us]) != 0;
}

bool threatsDecide(const Position& p, const EvalState& es, ThreatWeights weights, int& material, int positional,
                   int& score) {
    const int us = p.sideToMove, them = us ^ 1;
    const Bitboard ownKing = p.kings[us];
    int best = 0;
    for (Bitboard h = es.hanging[them]; h; h &= h - 1) {
        int q = bitScan(h);
        int v = pieceValue[p.board[q] & 63] / weights.valueDivisor;
        if (es.inCheck && (es.attacks[q] & ownKing)) {
            score = v + material + positional;
            return true;
        }
        best = std::max(best, v);
    }
    if (es.inCheck) return false;
    if (best > weights.gainAbove) {
        score = best + material + positional;
        return true;
    }
    // These returns carry material only.
    const Bitboard enemy = us == WHITE ? p.blackPieces : p.whitePieces;
    const Bitboard royal = p.queens[them] | p.kings[them];
    const Bitboard heavy = royal | p.rooks[them];
    int bonus = 0;
    if (royal & es.pawnAttackMap[us])
        bonus = ROYAL_ATTACKED_BY_PAWN;
    else if (royal & es.minorAttackMap[us])
        bonus = ROYAL_ATTACKED_BY_MINOR;
    else if ((heavy & es.pawnAttackMap[us]) || (royal & es.rookAttackMap[us]))
        bonus = HEAVY_ATTACKED;
    if (bonus) {
        score = material + bonus;
        return true;
    }
    if ((enemy & ~p.pawns[them] & es.pawnAttackMap[us]) || (heavy & es.minorAttackMap[us]))
        material += MINOR_THREAT_BONUS;
    return false;
}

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
