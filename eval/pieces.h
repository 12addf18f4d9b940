// Piece terms of the full evaluation: x-ray balance, bishops, knights,
// queens and rooks, all in White's point of view. They read the attack maps
// in the evaluation's record, which must describe the position.
#pragma once
#include "engine/position.h"
#include "eval/evalstate.h"

struct PieceTerms {
    int xray;           // x-ray balance plus the bishops' x-ray points
    int bishops;        // all other bishop items except the own-pawn blockade
    int bishopPawnBlock;  // own-pawn blockade: -12 for a white bishop, +60 for a black one
    int knights;
    int queens;
    int rooks;
    int whiteRooks;     // rook counts, passed on to king safety
    int blackRooks;
};

// blockedPawnColour is the count b of blocked white pawns on light squares
// minus those on dark squares (0 unless a side has exactly one bishop).
void computePieceTerms(const Position& p, const EvalState& es, int blockedPawnColour, PieceTerms& terms);
int pieceTermsTotal(const PieceTerms& terms);

// One piece's whole term (White's point of view, the piece of either colour).
int bishopTerm(const Position& p, const EvalState& es, int sq, int blockedPawnColour);
int knightTerm(const Position& p, const EvalState& es, int sq);
int queenTerm(const Position& p, const EvalState& es, int sq);
int rookTerm(const Position& p, const EvalState& es, int sq);

// Single items, White's point of view, for the piece on sq.
int bishopBlockadeItems(const Position& p, int sq);  // centre and own-pawn blockades
int knightOutpostItem(const Position& p, int sq);
int rookFileItem(const Position& p, const EvalState& es, int sq);
int xrayBalance(const Position& p, const EvalState& es);
