// Attack maps of the whole position, built once per full evaluation and
// read by the piece, pawn and king terms and, after the call, by the
// quiescence search.
#pragma once
#include <cstdint>
#include "engine/position.h"

// Squares attacked by the piece on each occupied square (sliders with the
// current occupancy, first blocker included); stale for empty squares.
extern Bitboard attacks[64];
// Pressure through one piece, for rooks, bishops and queens; stale for
// other squares.
extern Bitboard xrays[64];

// Per-side unions, indexed by colour.
extern Bitboard pawnAttackMap[2];
extern Bitboard minorAttackMap[2];   // knights and bishops together
extern Bitboard rookAttackMap[2];
extern Bitboard queenAttackMap[2];
extern Bitboard kingAttackMap[2];
extern Bitboard allAttackMap[2];     // the five above
extern Bitboard xrayAttackMap[2];

// Bit f set when the side has a pawn on file f.
extern uint8_t pawnFiles[2];
// The side's queen with the highest square number, -1 without a queen.
extern int queenSquare[2];

// False after a lazy exit, true once the maps describe the position of the
// last evaluator call.
extern bool attackMapsValid;

void buildAttackMaps(const Position& p);
// Only the direct attacks: every piece's set, the per-side unions,
// pawnFiles and queenSquare; the x-ray sets are left as they were.
void buildDirectAttackMaps(const Position& p);
