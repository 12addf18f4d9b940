#include "search/quiesce.h"

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evalstate.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "search/exchange.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tablebasehook.h"
#include "search/transposition.h"

namespace {

constexpr int CAPTURE_PLY = 8;
// Without anything of the opponent's attacked, a clearly winning best
// capture two captures below the horizon is taken as played.
constexpr int SHORTCUT_DEPTH = -24;
constexpr int SHORTCUT_GAIN = 100;
// A capture by a piece worth this much less than its victim wins clearly;
// it is scored a little below the victim's value.
constexpr int CLEAR_GAIN_MARGIN = 200;
constexpr int CLEAR_GAIN_DISCOUNT = 50;
// A piece that takes a cheap victim guarded by a pawn keeps this much.
constexpr int GUARDED_VICTIM_SCORE = 70;

bool moverInCheck(const Position& p) {
    return p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
}

}  // namespace

int quiescenceCaptureScore(Position& p, Move m, const EvalState& es) {
    int from = moveFrom(m), to = moveTo(m);
    int mover = p.board[from];
    int moverType = mover & 63;
    int capturedType = moveCaptured(m) & 63;
    if (movePromotion(m) != 0) {
        uint32_t undo = makeMove(p, m);
        int gain = captureGainOnSquare(p, to);
        unmakeMove(p, m, undo);
        return pieceValue[capturedType] + pieceValue[QUEEN] - gain;
    }
    if (capturedType == 0) return staticExchange(p, from, to);
    if (cheapVictimGuardedByPawn(p, moverType, capturedType, to, (mover & BLACK_BIT) != 0))
        return GUARDED_VICTIM_SCORE - pieceValue[moverType];
    if (pieceValue[moverType] + CLEAR_GAIN_MARGIN < pieceValue[capturedType])
        return pieceValue[capturedType] - CLEAR_GAIN_DISCOUNT;
    int them = (mover & BLACK_BIT) ? WHITE : BLACK;
    if (es.attackMapsValid && !(es.allAttackMap[them] & bitMask[to])) return pieceValue[capturedType];
    return staticExchange(p, from, to);
}

int quiesce(SearchContext& ctx, Position& p, int depth, int alpha, int beta) {
    const int ply = ctx.ply;
    if (ctx.sideSearchDepth == 0 && ply < PV_PLIES) ctx.pvLength[ply] = ply;
    if (ctx.limits.stop) return 0;

    ctx.endgamePhase = inEndgamePhase(p);
    // The capture scores and the shortcut below read the maps as the
    // evaluator left them: after a lazy exit those of the last evaluation
    // that built them. One record kept across nodes gives exactly that, and
    // every read happens before the children evaluate again.
    EvalState& es = ctx.quiesceMaps;
    int e;
    if (ctx.endgamePhase) {
        if (tablebaseProbeAllowed(p)) {
            HashSlot& slot = hashTable.entries[hashSlot(p)];
            const HashEntry entry = hashLoad(slot);
            if (hashEntryHolds(entry, p.hashKey) && hashEntryMove(entry) == HASH_TABLEBASE_MOVE)
                return hashRead(entry, ply).score;
            int score;
            if (probeTablebase(ctx, p, score)) {
                hashStoreTablebase(slot, p, score);
                return score;
            }
        }
        e = evaluateEndgame(ctx, p, alpha, beta, es);
    } else {
        e = evaluate(ctx, p, alpha, beta, es);
    }
    if (e >= beta) return beta;
    if (e > alpha) alpha = e;
    if (p.pieceCount[WHITE] == 1 || p.pieceCount[BLACK] == 1) return e;
    if (depth < QUIESCE_DEPTH_FLOOR) return e;

    const int us = p.sideToMove == BLACK ? BLACK : WHITE;
    const bool opponentAttacked = (es.allAttackMap[us] & (us == WHITE ? p.blackPieces : p.whitePieces)) != 0;

    MoveList moves;
    generateCaptures(p, moves);
    const int end = moves.count;
    if (end == 0) return e;

    int best = EXCLUDED_MOVE_SCORE;
    for (int i = 0; i < end; i++) {
        int s = quiescenceCaptureScore(p, moves.entries[i].move, es);
        moves.entries[i].score = s;
        if (s > best) best = s;
    }
    if (best <= HOPELESS_CAPTURE) return e;
    if (!opponentAttacked && depth <= SHORTCUT_DEPTH && best > SHORTCUT_GAIN)
        return p.material[us] - p.material[us ^ 1] + best;

    for (int i = 0; i < end; i++) {
        pickNextMove(moves, i);
        if (moves.entries[i].score < HOPELESS_CAPTURE) break;
        Move m = moves.entries[i].move;
        if ((m & 0xFFF) == 0 || m == NULL_MOVE) continue;
        uint32_t undo = makeSearchMove(ctx, p, m);
        if (moverInCheck(p)) {
            unmakeSearchMove(ctx, p, m, undo);
            continue;
        }
        int v = -quiesce(ctx, p, depth - CAPTURE_PLY, -beta, -alpha);
        unmakeSearchMove(ctx, p, m, undo);
        if (v > alpha) {
            alpha = v;
            if (v >= beta) return v;
        }
    }
    return alpha;
}
