#include "eval/evaluate.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "engine/mode.h"
#include "engine/positioncheck.h"
#include "eval/attackmaps.h"
#include "eval/endgame.h"
#include "eval/evaltables.h"
#include "eval/kingsafety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/threats.h"

namespace {

// Lazy exits: the material alone outside the window by this much, and the
// partial score after the threat assessment by this much.
constexpr int LAZY_MARGIN = 200;
constexpr int PARTIAL_LAZY_MARGIN = 90;
// Each of our hanging pieces; a multi-threat penalty above this (after
// its quarter is taken) ends the evaluation.
constexpr int HANGING_PIECE_PENALTY = 4;
constexpr int MULTI_THREAT_CUTOFF = 200;

// Material balance: more minor pieces with the heavy pieces equal, and the
// bishop pair.
constexpr int MINOR_IMBALANCE = 60;
constexpr int BISHOP_PAIR = 20;

// Development: refreshed only before the search is this deep (eighths of a
// ply); a piece still on its home square, a minor piece out, the weight of
// the castling penalty while the own queen stays, and per enemy piece
// beyond two once it has gone; the castling penalties by the rights kept.
constexpr int DEVELOPMENT_REFRESH_DEPTH = 4;
constexpr int UNMOVED_PIECE = 100;
constexpr int DEVELOPED_MINOR = 100;
constexpr int QUEEN_EXPOSURE = 200;
constexpr int EXPOSURE_PER_PIECE = 25;
constexpr int KINGSIDE_RIGHT_ONLY = 33;
constexpr int QUEENSIDE_RIGHT_ONLY = 67;
constexpr int NO_CASTLING_RIGHT = 100;

// A bishop shut in on a7/h7 (a2/h2) by a pawn.
constexpr int TRAPPED_BISHOP = 175;
// Centre pawns while a side may still castle, in the first plies only.
constexpr int CENTRE_PAWN = 50;
constexpr int CENTRE_PAWN_PLIES = 3;

// Opposite-coloured bishops: the score moves towards zero by this share,
// capped.
constexpr int OPPOSITE_BISHOPS_PERCENT = 15;
constexpr int OPPOSITE_BISHOPS_CAP = 65;

// The opening lasts at most this many plies, while each side keeps more
// than this many pieces on its first two ranks.
constexpr int OPENING_PLIES = 20;
constexpr int OPENING_HOME_PIECES = 9;
constexpr Bitboard whiteHomeRanks = 0xFFFFull;
constexpr Bitboard blackHomeRanks = 0xFFFFull << 48;

constexpr Bitboard darkSquares = 0xAA55AA55AA55AA55ull;

inline bool has(Bitboard set, int sq) { return (set & squareBit(sq)) != 0; }

// Castling penalty of one side, 0 to 100: none once castled or with both
// rights kept, more as the rights go (the queen side keeps less than the
// king side).
int castlingPenalty(uint32_t castling, uint32_t castled, uint32_t kingSide, uint32_t queenSide) {
    if (castling & castled) return 0;
    bool k = (castling & kingSide) != 0, q = (castling & queenSide) != 0;
    if (k && q) return 0;
    if (k) return KINGSIDE_RIGHT_ONLY;
    if (q) return QUEENSIDE_RIGHT_ONLY;
    return NO_CASTLING_RIGHT;
}

}  // namespace

void initEvaluation() {
    long long now = (long long)std::time(nullptr);
    for (int code = 0; code < 64; code++) {
        int offset = 0;
        if (randomMode) offset = (int)((now + code) % 7) - 3;
        pieceValue[code] = defaultPieceValue[code] != 0 ? defaultPieceValue[code] + offset : 0;
    }
}

bool isOutOfOpening(const Position& p) {
    const uint8_t* b = p.board;
    bool opening = p.plyCount <= OPENING_PLIES && (b[Sq::a1] || b[Sq::h1]) && (b[Sq::a8] || b[Sq::h8]) &&
                   (b[Sq::b1] || b[Sq::c1] || b[Sq::f1] || b[Sq::g1]) &&
                   (b[Sq::b8] || b[Sq::c8] || b[Sq::f8] || b[Sq::g8]) &&
                   popCount(p.whitePieces & whiteHomeRanks) > OPENING_HOME_PIECES &&
                   popCount(p.blackPieces & blackHomeRanks) > OPENING_HOME_PIECES;
    return !opening;
}

void updateOutOfOpening(EvalContext& ec, const Position& p) { ec.outOfOpening = isOutOfOpening(p); }

BalanceTerms balanceTerms(const Position& p) {
    BalanceTerms t{0, 0, 0};
    int whiteBishops = popCount(p.bishops[WHITE]), blackBishops = popCount(p.bishops[BLACK]);
    int whiteMinors = whiteBishops + popCount(p.knights[WHITE]);
    int blackMinors = blackBishops + popCount(p.knights[BLACK]);
    bool sameHeavy = popCount(p.rooks[WHITE]) == popCount(p.rooks[BLACK]) &&
                     (p.queens[WHITE] != 0) == (p.queens[BLACK] != 0);
    if (sameHeavy && whiteMinors > blackMinors) t.minorImbalance = MINOR_IMBALANCE;
    if (sameHeavy && blackMinors > whiteMinors) t.minorImbalance = -MINOR_IMBALANCE;
    if (whiteBishops == 2) t.bishopPair += BISHOP_PAIR;
    if (blackBishops == 2) t.bishopPair -= BISHOP_PAIR;
    if (whiteBishops == 1 || blackBishops == 1) {
        Bitboard blocked = p.pawns[WHITE] & (p.pawns[BLACK] >> 8);
        t.blockedPawnColour = popCount(blocked & ~darkSquares) - popCount(blocked & darkSquares);
    }
    return t;
}

namespace {

// Every evaluation refreshes the flag, even one that ends early: the
// evaluations after it read what it left.
void refreshMinorsDeveloped(EvalContext& ec, const Position& p) {
    if (ec.iterationDepth < DEVELOPMENT_REFRESH_DEPTH) {
        bool home = has(p.knights[WHITE], Sq::b1) || has(p.knights[WHITE], Sq::g1) ||
                    has(p.bishops[WHITE], Sq::c1) || has(p.bishops[WHITE], Sq::f1) ||
                    has(p.knights[BLACK], Sq::b8) || has(p.knights[BLACK], Sq::g8) ||
                    has(p.bishops[BLACK], Sq::c8) || has(p.bishops[BLACK], Sq::f8);
        ec.minorsDeveloped = !home;
    }
}

// The term itself, once the flag is fresh.
int developmentScore(const EvalContext& ec, const Position& p) {
    const uint8_t* b = p.board;
    if (ec.minorsDeveloped) return 0;

    Bitboard whiteHome = squareBit(Sq::b1) | squareBit(Sq::g1), whiteBishopHome = squareBit(Sq::c1) | squareBit(Sq::f1);
    Bitboard blackHome = squareBit(Sq::b8) | squareBit(Sq::g8), blackBishopHome = squareBit(Sq::c8) | squareBit(Sq::f8);
    int whiteOut = popCount(p.knights[WHITE] & ~whiteHome) + popCount(p.bishops[WHITE] & ~whiteBishopHome);
    int blackOut = popCount(p.knights[BLACK] & ~blackHome) + popCount(p.bishops[BLACK] & ~blackBishopHome);

    int whiteUnmoved = 0, blackUnmoved = 0;
    if (p.queens[WHITE]) {
        whiteUnmoved = UNMOVED_PIECE * ((b[Sq::a1] == ROOK) + (b[Sq::b1] == KNIGHT) + (b[Sq::c1] == BISHOP) +
                              (b[Sq::f1] == BISHOP) + (b[Sq::g1] == KNIGHT) + (b[Sq::h1] == ROOK));
    }
    if (p.queens[BLACK]) {
        const int r = ROOK | BLACK_BIT, n = KNIGHT | BLACK_BIT, bi = BISHOP | BLACK_BIT;
        blackUnmoved = UNMOVED_PIECE * ((b[Sq::a8] == r) + (b[Sq::b8] == n) + (b[Sq::c8] == bi) +
                              (b[Sq::f8] == bi) + (b[Sq::g8] == n) + (b[Sq::h8] == r));
    }
    int whitePieces = popCount(p.rooks[WHITE] | p.bishops[WHITE] | p.knights[WHITE]);
    int blackPieces = popCount(p.rooks[BLACK] | p.bishops[BLACK] | p.knights[BLACK]);
    // The weight of a side's castling penalty: fixed while that side still
    // has its own queen (the middlegame goes on), else it grows with the
    // enemy's rooks and minor pieces and may turn negative.
    int whiteExposure = p.queens[WHITE] ? QUEEN_EXPOSURE : EXPOSURE_PER_PIECE * (blackPieces - 2);
    int blackExposure = p.queens[BLACK] ? QUEEN_EXPOSURE : EXPOSURE_PER_PIECE * (whitePieces - 2);
    int whiteCastling = castlingPenalty(p.castling, WHITE_CASTLED, WHITE_KINGSIDE, WHITE_QUEENSIDE);
    int blackCastling = castlingPenalty(p.castling, BLACK_CASTLED, BLACK_KINGSIDE, BLACK_QUEENSIDE);

    // The castling penalties are percentages of the exposure.
    int d = blackCastling * blackExposure / 100 - whiteCastling * whiteExposure / 100 + blackUnmoved / 4 -
            whiteUnmoved / 4 - (DEVELOPED_MINOR * blackOut) / 3 + (DEVELOPED_MINOR * whiteOut) / 3;
    return d / 4;
}

}  // namespace

int developmentTerm(EvalContext& ec, const Position& p) {
    refreshMinorsDeveloped(ec, p);
    return developmentScore(ec, p);
}

int trappedBishopTerm(const Position& p) {
    int s = 0;
    const uint8_t* b = p.board;
    const int blackPawn = PAWN | BLACK_BIT;
    if ((has(p.bishops[WHITE], Sq::a7) && b[Sq::b6] == blackPawn) ||
        (has(p.bishops[WHITE], Sq::h7) && b[Sq::g6] == blackPawn))
        s -= TRAPPED_BISHOP;
    if ((has(p.bishops[BLACK], Sq::a2) && b[Sq::b3] == PAWN) ||
        (has(p.bishops[BLACK], Sq::h2) && b[Sq::g3] == PAWN))
        s += TRAPPED_BISHOP;
    return s;
}

int centrePawnTerm(const EvalContext& ec, const Position& p) {
    if (p.plyCount >= CENTRE_PAWN_PLIES) return 0;
    Bitboard pawns = p.pawns[WHITE] | p.pawns[BLACK];
    Bitboard whiteCentre = squareBit(Sq::d3) | squareBit(Sq::e3) | squareBit(Sq::d4) | squareBit(Sq::e4);
    Bitboard blackCentre = squareBit(Sq::d5) | squareBit(Sq::e5) | squareBit(Sq::d6) | squareBit(Sq::e6);
    int w = (pawns & whiteCentre) && (p.castling & (WHITE_KINGSIDE | WHITE_QUEENSIDE)) ? CENTRE_PAWN : 0;
    int b = (pawns & blackCentre) && (p.castling & (BLACK_KINGSIDE | BLACK_QUEENSIDE)) ? CENTRE_PAWN : 0;
    int term = w - b;
    if (!ec.outOfOpening && !ec.endgamePhase) term *= 2;
    return term;
}

// With one bishop each on squares of different colour, the score moves
// towards zero.
int scaleOppositeBishops(const Position& p, int score) {
    if (popCount(p.bishops[WHITE]) != 1 || popCount(p.bishops[BLACK]) != 1 ||
        squareColourSign[bitScan(p.bishops[WHITE])] == squareColourSign[bitScan(p.bishops[BLACK])])
        return score;
    int c = std::min(OPPOSITE_BISHOPS_CAP, std::abs(score) * OPPOSITE_BISHOPS_PERCENT / 100);
    return score >= 0 ? score - c : score + c;
}

int evaluate(EvalContext& ec, const Position& p, int alpha, int beta, EvalState& es) {
    assertConsistent(p);
    es.outOfOpening = ec.outOfOpening;
    const int us = p.sideToMove;
    const int s = us == WHITE ? 1 : -1;

    int m = p.material[WHITE] - p.material[BLACK];
    if (us == BLACK) m = -m;
    es.attackMapsValid = false;
    if (m < alpha - LAZY_MARGIN || m >= beta + LAZY_MARGIN) return m;

    // The x-rays are read only by the piece and king-safety terms, which
    // most evaluations never reach: they are built just before them.
    buildDirectAttackMaps(p, es);
    es.attackMapsValid = true;

    BalanceTerms balance = balanceTerms(p);
    refreshMinorsDeveloped(ec, p);
    int structure = pawnStructureScore(ec, p);
    int proximity = kingProximityTerm(p);
    int kingBishop = castledKingBishopTerm(p);
    int centre = centrePawnTerm(ec, p);
    // The terms that join the score before the threat assessment.
    int early = centre + proximity + kingBishop + structure + balance.bishopPair + balance.minorImbalance;

    // Threat assessment from the side to move's point of view.
    findThreats(p, es);
    int hangingCount = popCount(es.hanging[us]);
    int threatScore;
    const int hangingTerm = -HANGING_PIECE_PENALTY * hangingCount;
    if (threatsDecide(p, es, FULL_EVAL_THREATS, m, hangingTerm + s * early, threatScore)) return threatScore;
    int penalty = multiThreatPenalty(p, es) / 4;
    m -= penalty;
    if (penalty > MULTI_THREAT_CUTOFF) return m;

    int partial = m + hangingTerm + s * early;
    if (partial < alpha - PARTIAL_LAZY_MARGIN || partial > beta + PARTIAL_LAZY_MARGIN) return partial;

    buildXrayMaps(p, es);
    PieceTerms pieces;
    computePieceTerms(p, es, balance.blockedPawnColour, pieces);
    // King safety comes after the rook terms, which count the rooks it uses.
    int kingSafety = kingSafetyTerm(p, es, pieces.whiteRooks, pieces.blackRooks);
    int latePawns = attackedPawnsTerm(p, es) + freeSeventhPawnTerm(p, es, es.inCheck);
    // Read only here: the evaluations that end early never need them.
    int development = developmentScore(ec, p);
    int trapped = trappedBishopTerm(p);

    int white = early + development + trapped + pieceTermsTotal(pieces) + kingSafety + latePawns + s * hangingTerm;
    return scaleOppositeBishops(p, s * white + m);
}

int staticScore(EvalContext& ec, const Position& p) {
    EvalState es;
    int score = ec.endgamePhase ? evaluateEndgame(ec, p, -32767, 32767, es) : evaluate(ec, p, -32767, 32767, es);
    return p.sideToMove == BLACK ? -score : score;
}
