/*
 * Helpers for evaluation tests that share one global EvalState and EvalContext: prepareEvaluation
 * resets evaluation and context fields, and set-up, mirroring and random walks produce positions
 * whose hash key, material and out-of-opening state are recomputed together by finish.
 * mirrorPosition builds the colour-swapped twin of a position. sameKingSafetyItems compares two
 * king-safety breakdowns field by field.
 */
#include "support/eval_support.h"

#include "engine/bitboard.h"
#include "engine/mode.h"
#include "eval/evaluate.h"
#include "eval/evalcontext.h"
#include "support/test_position.h"

EvalState evalState;
EvalContext evalContext;

// randomMode is turned off so evaluations of the same position repeat.
void prepareEvaluation() {
    randomMode = false;
    initEvaluation();
    evalContext.endgamePhase = false;
    evalContext.iterationDepth = 0;
    evalContext.ply = 0;
}

namespace {

// Writes the piece code to the board and adds the piece to the side chosen by BLACK_BIT.
void place(Position& p, int sq, int code) {
    p.board[sq] = (uint8_t)code;
    if (code & BLACK_BIT)
        addBlackPiece(p, sq);
    else
        addWhitePiece(p, sq);
}

// Rebuilds the hash key and material from the board, then copies the context's out-of-opening flag
// into evalState.
void finish(Position& p) {
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
    updateOutOfOpening(evalContext, p);
    evalState.outOfOpening = evalContext.outOfOpening;
}

}  // namespace

void setUpEvalPosition(Position& p, const char* fen, int plyCount) {
    setUpTestPosition(p, fen);
    p.plyCount = plyCount;
    finish(p);
}

// Complementing the key marks the side change. Returning early when that side is already to move
// keeps the key from being flipped back.
void giveMove(Position& p, int side) {
    if (p.sideToMove == side) return;
    p.sideToMove = (uint8_t)side;
    p.hashKey = ~p.hashKey;
}

Bitboard mirrorBitboard(Bitboard b) {
    Bitboard r = 0;
    // Moves rank r to rank 7 - r with files unchanged: the byte at bits 0-7 goes to bits 56-63.
    for (int rank = 0; rank < 8; rank++) r |= ((b >> (8 * rank)) & 255) << (8 * (7 - rank));
    return r;
}

void mirrorPosition(const Position& in, Position& out) {
    setUpPosition(out, false);
    for (int sq = 0; sq < 64; sq++) {
        int code = in.board[sq];
        // sq ^ 56 flips the rank and keeps the file, and toggling BLACK_BIT swaps the colour.
        if (code) place(out, sq ^ 56, code ^ BLACK_BIT);
    }
    out.sideToMove = in.sideToMove ^ 1;
    uint32_t c = in.castling, m = 0;
    if (c & WHITE_KINGSIDE) m |= BLACK_KINGSIDE;
    if (c & WHITE_QUEENSIDE) m |= BLACK_QUEENSIDE;
    if (c & BLACK_KINGSIDE) m |= WHITE_KINGSIDE;
    if (c & BLACK_QUEENSIDE) m |= WHITE_QUEENSIDE;
    if (c & WHITE_CASTLED) m |= BLACK_CASTLED;
    if (c & BLACK_CASTLED) m |= WHITE_CASTLED;
    out.castling = m;
    // epSquare 0 stays 0 rather than being flipped to 56.
    out.epSquare = in.epSquare ? in.epSquare ^ 56 : 0;
    out.halfmoveClock = in.halfmoveClock;
    out.fullmoveNumber = in.fullmoveNumber;
    out.plyCount = in.plyCount;
    finish(out);
}

void forEachRandomPosition(int gamesPerStart, int maxPlies, unsigned seed,
                           const std::function<void(Position&)>& visit) {
    // The std::function's address is passed through the void* context and cast back inside the
    // capture-free callback, which is why constness is cast away here.
    walkRandomGames(
        seed, gamesPerStart, maxPlies,
        [](Position& p, void* context) { (*static_cast<const std::function<void(Position&)>*>(context))(p); },
        const_cast<std::function<void(Position&)>*>(&visit));
}

// Collects every field that differs into one failure message; the first difference turns the
// result into a failure and each later one is appended.
testing::AssertionResult sameKingSafetyItems(const KingSafetyItems& got, const KingSafetyItems& want) {
    const struct {
        const char* name;
        int got, want;
    } items[] = {
        {"check", got.check, want.check},       {"castling", got.castling, want.castling},
        {"zone", got.zone, want.zone},          {"box", got.box, want.box},
        {"wings", got.wings, want.wings},       {"shelter", got.shelter, want.shelter},
        {"openFile", got.openFile, want.openFile},
    };
    testing::AssertionResult result = testing::AssertionSuccess();
    bool same = true;
    for (const auto& item : items) {
        if (item.got == item.want) continue;
        if (same) result = testing::AssertionFailure();
        same = false;
        result << item.name << " is " << item.got << ", expected " << item.want << "; ";
    }
    return result;
}
