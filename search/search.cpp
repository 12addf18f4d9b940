#include "search/search.h"

#include <cstring>

#include "egtb/tablebase.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "engine/mode.h"
#include "platform/platform.h"
#include "search/ordering.h"
#include "search/ordertables.h"
#include "search/pseudolegal.h"
#include "search/quiesce.h"
#include "search/tablebasehook.h"
#include "search/thinking.h"
#include "search/transposition.h"

namespace {

enum NodeKind { INNER_NODE, ROOT_NODE };

constexpr int ONE_PLY = 8;
// Below this ply a check extends by a whole ply, from it on by half.
constexpr int FULL_CHECK_EXTENSION_PLIES = 40;
constexpr int CHECK_EXTENSION = 8;
constexpr int LATE_CHECK_EXTENSION = 4;
constexpr int SINGLE_REPLY_EXTENSION = 6;
constexpr int PAWN_SEVENTH_EXTENSION = 8;

// The null move needs more than a minor piece's worth of material besides
// the king (3000) behind the side to move.
constexpr int NULL_MOVE_MATERIAL = 3800;
// Deep nodes with many pieces reduce by four plies, all others by three.
constexpr int NULL_DEEP_DEPTH = 48;
constexpr int NULL_DEEP_PIECES = 8;
constexpr int NULL_DEEP_REDUCTION = 32;
constexpr int NULL_REDUCTION = 24;
// Internal iterative deepening: from two plies on, two plies shallower.
constexpr int DEEPENING_MIN_DEPTH = 16;
constexpr int DEEPENING_REDUCTION = 16;

// Futility applies to children of at most three plies once the iteration
// is deeper than five plies; margins by (depth / 8) and endgame phase.
constexpr int FUTILITY_MAX_DEPTH = 24;
constexpr int FUTILITY_MIN_ITERATION = 40;
constexpr int futilityMargin[8] = {260, 450, 260, 450, 450, 720, 900, 1250};

// The repetition test looks 4, 6 and 8 plies back.
constexpr int REPETITION_PLIES[3] = {4, 6, 8};

// Fifty moves of each side without a capture or a pawn move draw.
constexpr int FIFTY_MOVE_PLIES = 100;

// Plies without a capture or a pawn move up to the node: from the line's
// count when the node's entry is its own, else from the position's.
int reversiblePliesAt(const SearchContext& ctx, const Position& p, int ply, bool root) {
    if (!root && ctx.lineReversible[ply].key == p.hashKey) return ctx.lineReversible[ply].plies;
    return p.reversiblePlies;
}

// A move word with only its from- and to-squares set: no capture,
// promotion or en-passant bits.
constexpr Move PLAIN_MOVE_BITS = 0xFFF;

bool isPlainMove(Move m) { return m != NULL_MOVE && (m & ~PLAIN_MOVE_BITS) == 0; }

// Looks at the clock every clockCheckInterval + 1 nodes (every node while
// pondering) and at the input in engine mode; may set the stop signal. A
// helper (never pondering) hands its node count on and, since a node limit
// counts the nodes of all threads, stops every thread once the helpers'
// nodes reach it; a stopped main thread stops the helpers at their next
// poll, before its loop ends.
void poll(SearchContext& ctx, bool root) {
    SearchLimits& limits = ctx.limits;
    if (!limits.pondering) {
        if (++ctx.pollCounter <= limits.clockCheckInterval || root) return;
        ctx.pollCounter = 0;
        // A helper leaves the clock and the input to the main thread.
        if (ctx.mainContext) {
            handOnHelperNodes(ctx);
            // The helpers' nodes alone: the main thread's own count is its
            // own to read, and its poll adds it.
            SearchContext& main = *ctx.mainContext;
            const long long helpersNodes = main.helperNodes.load(std::memory_order_relaxed);
            if (main.limits.stop || (main.limits.nodeLimit > 0 && helpersNodes >= main.limits.nodeLimit)) {
                main.limits.stop = true;
                limits.stop = true;
            }
            return;
        }
        if (budgetUsedUp(limits)) limits.stop = true;
        if (limits.nodeLimit > 0 && searchNodes(ctx) >= limits.nodeLimit) limits.stop = true;
        if (limits.inputStopsSearch && limits.inputStopsSearch()) {
            if (limits.ponderHit) limits.ponderHit = false;
            else limits.stop = true;
        }
        return;
    }
    if (!limits.inputStopsSearch) return;
    if (limits.inputStopsSearch()) {
        limits.stop = true;
    } else if (limits.ponderHit) {
        // From here the search is a timed one; a later stop line stops it.
        limits.searchStart = tickCount();
        limits.pondering = false;
        limits.ponderHit = false;
    }
}


bool repeatsEarlierPosition(const Position& p) {
    for (int back : REPETITION_PLIES) {
        int i = p.plyCount - 1 - back;
        if (i < 0) break;
        if (p.keyHistory[i] == p.hashKey) return true;
    }
    return false;
}

// m would undo the side's own move of two plies ago while the opponent's
// last move undid its move of three plies ago: the position of four plies
// earlier comes back.
bool backAndForth(const Position& p, Move m) {
    int n = p.plyCount;
    if (n < 3) return false;
    Move a = p.moveHistory[n - 3], b = p.moveHistory[n - 2], c = p.moveHistory[n - 1];
    if (!isPlainMove(m) || !isPlainMove(a) || !isPlainMove(b) || !isPlainMove(c)) return false;
    return moveFrom(m) == moveTo(b) && moveTo(m) == moveFrom(b) &&
           moveFrom(c) == moveTo(a) && moveTo(c) == moveFrom(a);
}

bool hasLegalMove(Position& p) {
    MoveList moves;
    generateMoves(p, moves, false);
    return moves.count > 0;
}

// The fifty-move rule, where a mate on the last move still counts as mate.
bool fiftyMoveDraw(Position& p, int ply, int reversible, bool inCheck, int& score) {
    if (reversible < FIFTY_MOVE_PLIES) return false;
    score = inCheck && !hasLegalMove(p) ? ply - MATE_VALUE : 0;
    return true;
}

bool moverInCheck(const Position& p) {
    // After a make the mover is the side not to move.
    return p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
}

bool pawnToSeventh(const Position& p, Move m) {
    int piece = p.board[moveFrom(m)];
    int rank = moveTo(m) >> 3;
    if (piece == PAWN) return rank == 6;
    if (piece == (PAWN | BLACK_BIT)) return rank == 1;
    return false;
}

bool excludedAtRoot(const SearchContext& ctx, Move m) {
    for (int i = 0; i < ctx.excludedRootCount; i++)
        if (ctx.excludedRootMoves[i] == m) return true;
    return false;
}

void copyVariation(SearchContext& ctx, int ply, Move m) {
    ctx.pv[ply][0] = m;
    int end = ctx.pvLength[ply + 1];
    for (int k = ply + 1; k < end; k++) ctx.pv[ply][k - ply] = ctx.pv[ply + 1][k - ply - 1];
    ctx.pvLength[ply] = end > ply + 1 ? end : ply + 1;
}

template <NodeKind Kind>
int searchNode(SearchContext& ctx, Position& p, int depth, int alpha, int beta, bool allowNull, Move& bestMoveOut,
               bool inCheck) {
    constexpr bool root = Kind == ROOT_NODE;
    // A later pass of several root lines: the table's entry for the root
    // belongs to the best line, so the pass neither reads nor writes it.
    // Nor does a root restricted to some of its moves.
    const bool linePass = root && (ctx.excludedRootCount > 0 || ctx.limits.searchMoveCount > 0);
    const int d0 = depth;
    const int ply = ctx.ply;
    const std::atomic<bool>& stop = ctx.limits.stop;
    if (root) bestMoveOut = 0;
    if (ctx.sideSearchDepth == 0) ctx.pvLength[ply] = ply;

    poll(ctx, root);
    if (stop) return 0;

    ctx.endgamePhase = inEndgamePhase(p);
    ctx.nodeCount++;

    if (!root && repeatsEarlierPosition(p)) return 0;
    const int reversible = reversiblePliesAt(ctx, p, ply, root);
    int drawOrMate;
    if (!root && fiftyMoveDraw(p, ply, reversible, inCheck, drawOrMate)) return drawOrMate;

    // The table, probed once; the stores below use the same slot.
    HashSlot& slot = hashTable.entries[hashSlot(p)];
    const HashEntry entry = hashLoad(slot);
    bool tableHit = false;
    HashInfo hit{};
    Move remembered = 0;
    if (!linePass && hashEntryHolds(entry, p.hashKey)) {
        hit = hashRead(entry, ply);
        int fromPiece = hit.move == HASH_TABLEBASE_MOVE || hit.move == NULL_MOVE
                            ? 0 : p.board[moveFrom(hit.move)];
        bool ownPiece = fromPiece != 0 && ((fromPiece & BLACK_BIT) != 0) == (p.sideToMove == BLACK);
        if (hit.move == HASH_TABLEBASE_MOVE) {
            if (!root) return hit.score;
        } else if (hit.move == NULL_MOVE || ownPiece) {
            tableHit = true;
            remembered = hit.move == NULL_MOVE ? 0 : hit.move;
            if (hit.depth >= d0) {
                if (hit.bound == HASH_EXACT) {
                    int s = backAndForth(p, hit.move) ? 0 : hit.score;
                    if (alpha < s && s < beta) {
                        if (ctx.sideSearchDepth == 0 && ply < MAX_SEARCH_PLY) {
                            ctx.pvLength[ply] = ply + 1;
                            ctx.pv[ply][0] = hit.move;
                        }
                        if (root) {
                            thinkingOutput(ctx, s, true);
                            ctx.rootBestMove = hit.move;
                        }
                    }
                    bestMoveOut = hit.move;
                    return s;
                }
                if (!root && hit.bound == HASH_LOWER_BOUND && hit.score >= beta) return beta;
                if (!root && hit.bound == HASH_UPPER_BOUND && hit.score <= alpha) return alpha;
            } else if (root && hit.depth == HASH_BOOK_DEPTH && ctx.bookEntriesAnswerRoot) {
                ctx.pvLength[0] = 1;
                bestMoveOut = hit.move;
                ctx.pv[ply][0] = hit.move;
                ctx.bookMoveAtRoot = true;
                return hit.score;
            }
        }
    }

    // Brixa's own tables give mate distances: they are asked first.
    if (!root && tablebaseProbeAllowed(p)) {
        int score;
        if (probeTablebase(ctx, p, score)) {
            hashStoreTablebase(slot, p, score);
            return score;
        }
    }
    if (!root && syzygyProbeAllowed(p, reversible, d0)) {
        int score;
        if (probeSyzygy(ctx, p, ply, score)) {
            hashStoreTablebase(slot, p, score);
            return score;
        }
    }

    int d = d0;
    if (inCheck) {
        d += ply < FULL_CHECK_EXTENSION_PLIES ? CHECK_EXTENSION : LATE_CHECK_EXTENSION;
        ctx.stats.checkExtensions++;
    }
    // Depth exhausted, or the line too long for the variation arrays.
    if (d <= 0 || ply >= MAX_SEARCH_PLY) return quiesce(ctx, p, d <= 0 ? d : 0, alpha, beta);

    const int us = p.sideToMove == BLACK ? BLACK : WHITE;
    if (allowNull && !inCheck && p.material[us] > NULL_MOVE_MATERIAL && beta < MATE_VALUE && !stop) {
        int nd = d > NULL_DEEP_DEPTH && p.pieceCount[WHITE] + p.pieceCount[BLACK] > NULL_DEEP_PIECES
                     ? d - NULL_DEEP_REDUCTION : d - NULL_REDUCTION;
        if (nd < 0) nd = 0;
        if (nd == 0 && d >= NULL_REDUCTION) nd = 1;
        bool refuted = tableHit && hit.bound == HASH_UPPER_BOUND && hit.depth >= nd && hit.score < beta;
        if (!refuted) {
            ctx.stats.nullMoveSearches++;
            uint32_t undo = makeSearchMove(ctx, p, NULL_MOVE);
            hashPrefetch(p.hashKey);
            ctx.lineReversible[ply + 1] = {p.hashKey, reversible + 1};
            ctx.nullMovesOnPath++;
            ctx.sideSearchDepth++;
            Move none = 0;
            int v = -searchNode<INNER_NODE>(ctx, p, nd, -beta, -beta + 1, false, none, sideToMoveInCheck(p));
            ctx.sideSearchDepth--;
            ctx.nullMovesOnPath--;
            unmakeSearchMove(ctx, p, NULL_MOVE, undo);
            ctx.stats.lastNullMoveDepth = nd;
            if (stop) return 0;
            if (v >= beta) {
                hashStore(slot, p, d0, HASH_LOWER_BOUND, v, NULL_MOVE, ply);
                if (!root) return v;
            }
        }
    }

    const int bonus = d * d / 8;
    int lastTo = -1;
    if (p.plyCount > 0 && p.moveHistory[p.plyCount - 1] != NULL_MOVE)
        lastTo = moveTo(p.moveHistory[p.plyCount - 1]);
    const int enemyKingSquare = p.kingSquare[us ^ 1];
    // Out of check, a move that is no king move and no en-passant capture
    // can expose its own king only from a square on a line through it: the
    // other moves need no test after they are made. Without a king of its
    // own on the board every move is tested.
    const int ownKingSquare = p.kingSquare[us] & 63;
    const bool kingOnBoard = p.kings[us] == squareBit(ownKingSquare);
    auto mayExposeKing = [&](Move m) {
        return inCheck || !kingOnBoard || (m & EN_PASSANT_FLAG) || lineKind[moveFrom(m)][ownKingSquare] != LINE_NONE;
    };
    int childDepth = d - ONE_PLY;
    const bool nullWindow = beta == alpha + 1;
    bool first = true;
    const int alphaAtEntry = alpha;
    bool legalFound = false;
    MoveList moves;

    Move excluded = 0;
    if (tableHit && hit.bound != HASH_UPPER_BOUND && remembered != 0 && isMovePossible(p, remembered)) {
        excluded = remembered;
        ctx.stats.rememberedFromTable++;
    } else if (d0 >= DEEPENING_MIN_DEPTH) {
        ctx.sideSearchDepth++;
        Move m = 0;
        searchNode<INNER_NODE>(ctx, p, d0 - DEEPENING_REDUCTION, alpha, beta, false, m, inCheck);
        ctx.sideSearchDepth--;
        if (m != 0 && isMovePossible(p, m)) {
            excluded = m;
            ctx.stats.rememberedFromDeepening++;
        }
    }

    // One move of the node: searched, or scored without a search. Returns
    // true when the node is done (a cutoff, or a stop), with its result in
    // nodeResult.
    int nodeResult = 0;
    bool generated = false;
    auto tryMove = [&](Move m, bool fromList, bool firstOfList) -> bool {
        if (stop) {
            nodeResult = 0;
            return true;
        }
        if (linePass && (excludedAtRoot(ctx, m) || !rootMoveAllowed(ctx.limits, m))) return false;
        int score = 0;
        if (backAndForth(p, m)) {
            // The move brings back the board of four plies ago, where the
            // opponent was to move: it cannot leave the mover in check, so
            // it is a legal move even though it is not made.
            legalFound = true;
            if (ctx.sideSearchDepth == 0 && alpha < 0 && 0 < beta) ctx.pvLength[ply + 1] = ply + 1;
        } else {
            int ext = pawnToSeventh(p, m) ? PAWN_SEVENTH_EXTENSION : 0;
            bool kingCapture = (p.board[moveFrom(m)] & 63) == KING && moveCaptured(m) != 0;
            bool irreversible = (p.board[moveFrom(m)] & 63) == PAWN || moveCaptured(m) != 0;
            const bool exposes = mayExposeKing(m);
            uint32_t undo = makeSearchMove(ctx, p, m);
            // The child probes the table first thing.
            hashPrefetch(p.hashKey);
            ctx.lineReversible[ply + 1] = {p.hashKey, irreversible ? 0 : reversible + 1};
            if (exposes && moverInCheck(p)) {
                unmakeSearchMove(ctx, p, m, undo);
                return false;
            }
            legalFound = true;
            if (ext) ctx.stats.pawnSeventhExtensions++;
            // A king that escapes a check by capturing gives the check extension back.
            if (inCheck && kingCapture) ext += d0 - d;
            int cd = childDepth + ext < d0 ? childDepth + ext : d0;
            bool givesCheck = sideToMoveInCheck(p);
            bool futile = false;
            if (!inCheck && !givesCheck && ext == 0 && cd > 0 && cd <= FUTILITY_MAX_DEPTH &&
                ctx.iterationDepth > FUTILITY_MIN_ITERATION) {
                int mb = p.material[us] - p.material[us ^ 1];
                if (mb + futilityMargin[(cd / ONE_PLY) * 2 + (ctx.endgamePhase ? 1 : 0)] < alpha) {
                    futile = true;
                    score = mb;
                    ctx.stats.futilityPrunes++;
                }
            }
            Move childBest = 0;
            if (first || nullWindow) {
                if (!futile) score = -searchNode<INNER_NODE>(ctx, p, cd, -beta, -alpha, true, childBest, givesCheck);
                first = false;
            } else if (!futile) {
                score = -searchNode<INNER_NODE>(ctx, p, cd, -alpha - 1, -alpha, true, childBest, givesCheck);
                if (alpha < score && score < beta && !stop) {
                    childBest = 0;
                    score = -searchNode<INNER_NODE>(ctx, p, cd, -beta, -alpha, true, childBest, givesCheck);
                }
            }
            unmakeSearchMove(ctx, p, m, undo);
            if (stop) {
                nodeResult = 0;
                return true;
            }
        }

        if (bestMoveOut == 0) bestMoveOut = m;
        if (score <= alpha) return false;
        bestMoveOut = m;
        if (fromList && !firstOfList) addHistory(ctx, us, m, bonus);
        alpha = score;
        if (score >= beta) {
            if (!root) recordKiller(ctx, m);
            if (ctx.nullMovesOnPath == 0) hashStore(slot, p, d0, HASH_LOWER_BOUND, score, m, ply);
            if (!generated) ctx.stats.rememberedCutoffs++;
            nodeResult = score;
            return true;
        }
        if (!nullWindow && ctx.sideSearchDepth == 0) {
            copyVariation(ctx, ply, m);
            if (root) {
                thinkingOutput(ctx, score, false);
                if (!linePass) hashStore(slot, p, d0, HASH_EXACT, score, m, ply);
                ctx.rootBestMove = m;
            }
        }
        return false;
    };

    // The remembered move goes first: a cutoff by it spares the generation.
    if (excluded != 0 && tryMove(excluded, false, false)) return nodeResult;

    generated = true;
    ctx.stats.generations++;
    if (inCheck && p.epSquare == 0) {
        Bitboard checkers = attackersOf(p, p.kingSquare[us], us ^ 1);
        if (popCount(checkers) == 1) generateEvasions(p, moves, checkers);
        else generateKingEvasions(p, moves, checkers);
    } else {
        generateMoves(p, moves, true);
    }
    const int end = moves.count;
    scoreMoves(ctx, moves, p, lastTo, enemyKingSquare, excluded);
    if (end == 1) {
        childDepth += SINGLE_REPLY_EXTENSION;
        ctx.stats.singleReplyExtensions++;
    }
    // The remembered move scores -32767 and ends the loop.
    for (int i = 0; i < end; i++) {
        pickNextMove(moves, i);
        if (moves.entries[i].score == EXCLUDED_MOVE_SCORE) break;
        if (tryMove(moves.entries[i].move, true, i == 0)) return nodeResult;
    }

    ctx.noMoveAtRoot = false;
    if (!legalFound) {
        int result = inCheck ? ply - MATE_VALUE : 0;
        if (root) ctx.noMoveAtRoot = true;
        return result;
    }
    int bound = alpha > alphaAtEntry ? HASH_EXACT : HASH_UPPER_BOUND;
    if (!stop && !linePass) hashStore(slot, p, d0, bound, alpha, bestMoveOut, ply);
    return alpha;
}

}  // namespace

bool sideToMoveInCheck(const Position& p) {
    return p.sideToMove == BLACK ? blackInCheck(p) : whiteInCheck(p);
}

int search(SearchContext& ctx, Position& p, int depth, int alpha, int beta, bool allowNull, Move& bestMoveOut,
           bool inCheck) {
    return searchNode<INNER_NODE>(ctx, p, depth, alpha, beta, allowNull, bestMoveOut, inCheck);
}

int searchRootNode(SearchContext& ctx, Position& p, int depth, int alpha, int beta, Move& bestMoveOut,
                   bool inCheck) {
    return searchNode<ROOT_NODE>(ctx, p, depth, alpha, beta, true, bestMoveOut, inCheck);
}
