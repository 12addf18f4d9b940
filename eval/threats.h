// The threat assessment that both evaluators make from the side to move's
// point of view: hanging pieces, the check, quick returns for attacks on
// the enemy's big pieces, and the full evaluator's multi-threat penalty.
#pragma once
#include <algorithm>

#include "engine/position.h"
#include "eval/evalstate.h"

// How an evaluator weighs the enemy's hanging pieces: the full evaluator
// counts a quarter of a piece's value and takes any gain, the endgame
// evaluator the whole value and only a gain above half a pawn.
struct ThreatWeights {
    int valueDivisor;
    int gainAbove;
};
constexpr ThreatWeights FULL_EVAL_THREATS = {4, 0};
constexpr ThreatWeights ENDGAME_THREATS = {1, 50};

// Quick returns when not in check and nothing hangs: a pawn attacks their
// queen or king, a minor piece does, a pawn attacks a rook or a rook their
// queen or king; a lesser threat only adds to the material.
constexpr int ROYAL_ATTACKED_BY_PAWN = 800;
constexpr int ROYAL_ATTACKED_BY_MINOR = 600;
constexpr int HEAVY_ATTACKED = 400;
constexpr int MINOR_THREAT_BONUS = 200;

// Fills the threat data of es from its attack maps: the hanging pieces of
// each side and whether the side to move is in check.
inline void findThreats(const Position& p, EvalState& es) {
    const int us = p.sideToMove, them = us ^ 1;
    es.hanging[WHITE] = p.whitePieces & es.allAttackMap[BLACK] & ~es.allAttackMap[WHITE];
    es.hanging[BLACK] = p.blackPieces & es.allAttackMap[WHITE] & ~es.allAttackMap[BLACK];
    es.inCheck = (es.allAttackMap[them] & p.kings[us]) != 0;
}

// The walk over the enemy's hanging pieces and the quick tests, after
// findThreats. Returns true when the assessment ends the evaluation, with
// the score in `score`; a hanging-piece return adds `positional` (the
// side to move's view of the terms so far). Otherwise `material` (the side
// to move's view) may have gained the bonus for a minor threat. Inline: it
// runs in both evaluators at every node.
inline bool threatsDecide(const Position& p, const EvalState& es, ThreatWeights weights, int& material,
                          int positional, int& score) {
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


// The full evaluator's penalty, 0 to 900, for two or more pieces of the
// side to move under threat at once.
int multiThreatPenalty(const Position& p, const EvalState& es);
