// What one evaluation computes and its terms read: the attack maps of the
// position, the endgame's pawn fronts and the threat data. The caller owns
// the record and passes it by reference, so the order in which the terms
// may read it is the order of the calls. After an evaluator returns, the
// record describes the position it evaluated; the quiescence search reads
// allAttackMap there when attackMapsValid is set.
#pragma once
#include <cstdint>
#include "engine/bitboard.h"

struct EvalState {
    // Squares attacked by the piece on each occupied square (sliders with
    // the current occupancy, first blocker included); stale for empty squares.
    Bitboard attacks[64];
    // Pressure through one piece, for rooks, bishops and queens; stale for
    // other squares, after an endgame build and after an evaluation that
    // ended before the piece terms.
    Bitboard xrays[64];

    // Per-side unions, indexed by colour.
    Bitboard pawnAttackMap[2];
    Bitboard minorAttackMap[2];  // knights and bishops together
    Bitboard rookAttackMap[2];
    Bitboard queenAttackMap[2];
    Bitboard kingAttackMap[2];
    Bitboard allAttackMap[2];  // the five above
    Bitboard xrayAttackMap[2];

    // Bit f set when the side has a pawn on file f.
    uint8_t pawnFiles[2];
    // The side's queen with the highest square number, -1 without a queen.
    int queenSquare[2];
    // Endgame builds only, per file: White's highest pawn square, Black's
    // lowest; 0 when none.
    int mostAdvancedPawn[2][8];

    // The threat data (findThreats): each side's pieces that the other
    // attacks and it does not defend, and whether the side to move is in
    // check.
    Bitboard hanging[2];
    bool inCheck;

    // False after a lazy exit, true once the maps describe the position.
    bool attackMapsValid;

    // Copied from the evaluation context when the evaluation starts, for
    // the piece terms: false while the game is in its opening phase.
    bool outOfOpening = false;
};
