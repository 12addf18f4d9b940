#include "search/driver.h"

#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "eval/evaluate.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "search/engine.h"
#include "search/ordertables.h"
#include "search/parallel.h"
#include "search/root.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/tablebasehook.h"
#include "search/transposition.h"

int resignValue = DEFAULT_RESIGN_VALUE;
bool booksInPlay = true;

namespace {
// The table's age follows the move number, in eight steps.
constexpr int HASH_AGES = 8;

// The level's node budget (within any the face set) and its root lines
// hold for one search; the face's own values come back after it.
struct FaceLimits {
    long long nodeLimit;
    int clockCheckInterval;
};

// Polls per level budget, so that a level stops close to its node count.
constexpr long long LEVEL_POLLS = 16;

void applyLevel(SearchLimits& limits, const LevelPlan& plan) {
    if (limits.nodeLimit == 0 || limits.nodeLimit > plan.nodes) limits.nodeLimit = plan.nodes;
    limits.levelLines = plan.lines;
    const long long every = plan.nodes / LEVEL_POLLS;
    if (every < limits.clockCheckInterval) limits.clockCheckInterval = every > 0 ? (int)every : 1;
}

// The face's own root moves, back after a search that the Syzygy tables
// narrowed.
struct FaceRootMoves {
    int count;
    uint32_t moves[MAX_SEARCH_MOVES];
};

void restoreFaceLimits(SearchLimits& limits, const FaceLimits& face) {
    limits.nodeLimit = face.nodeLimit;
    limits.levelLines = 1;
    limits.clockCheckInterval = face.clockCheckInterval;
}
}  // namespace

bool resignationDue(int score, int materialBalance) {
    return score <= -resignValue && materialBalance <= -resignValue;
}

void computerMove(Engine& e, Position& p) {
    SearchContext& ctx = *e.search;
    SearchLimits& limits = e.limits;
    Game& game = e.game;
    // A mate found earlier is set aside; the game stays over.
    if (game.result == WHITE_MATED || game.result == BLACK_MATED) game.result = GAME_OVER;
    if (randomMode) seedRandomFromClock();
    limits.searchStart = tickCount();
    limits.timeFactor = timeFactor;
    limits.gameDecided = gameOver(game);
    startSearch(ctx);
    ctx.externalBookMove = false;
    computeMaterial(p);
    limits.discardMove = false;
    ctx.endgamePhase = inEndgamePhase(p);
    ageHistory(ctx);

    if (!uciMode && insufficientMaterial(p)) {
        reportGameEnd(GameEnd::DEAD_DRAW);
        game.result = MATERIAL_DRAW;
        return;
    }

    ctx.pvLength[0] = 0;
    // Several lines are analysis: the position is searched and shown with
    // its best lines, whatever the books would play.
    const bool books = booksInPlay && limits.multiPv == 1;
    // A level plays game moves only: an analysis sees the position as it is.
    const int level = analyzeMode ? FULL_STRENGTH : clampLevelElo(limits.strength);
    const LevelPlan plan = level != FULL_STRENGTH ? levelPlan(level, p) : LevelPlan{};
    const FaceLimits face{limits.nodeLimit, limits.clockCheckInterval};
    if (level != FULL_STRENGTH) applyLevel(limits, plan);
    FaceRootMoves faceMoves;
    faceMoves.count = limits.searchMoveCount;
    memcpy(faceMoves.moves, limits.searchMoves, sizeof(uint32_t) * faceMoves.count);
    const SyzygyRoot tableRoot = restrictToSyzygyMoves(p, limits);
    ctx.syzygyRootKnown = tableRoot.known;
    ctx.syzygyRootScore = tableRoot.score;
    limits.rootMovesFromTables = tableRoot.known && faceMoves.count == 0;
    iterateWithHelpers(ctx, e.team, searchThreads, p, limits.maxPlies, books);
    ctx.syzygyRootKnown = false;
    limits.rootMovesFromTables = false;
    limits.searchMoveCount = faceMoves.count;
    memcpy(limits.searchMoves, faceMoves.moves, sizeof(uint32_t) * faceMoves.count);
    if (tableRoot.known && mateInMoves(ctx.iterationScore) == 0)
        ctx.iterationScore = tableRoot.score;
    if (level != FULL_STRENGTH) {
        restoreFaceLimits(limits, face);
        // The same position at the same level draws the same choice unless
        // the games are to vary.
        uint64_t seed = p.hashKey ^ (uint64_t)level;
        if (randomMode) seed ^= (uint64_t)limits.searchStart << 32;
        if (!ctx.externalBookMove && !ctx.bookMoveAtRoot) chooseLevelLine(ctx, plan, seed);
    }
    ctx.lastScore = ctx.iterationScore;
    ctx.rootBestMove = ctx.pvLength[0] > 0 ? ctx.pv[0][0] : NULL_MOVE;
    const Move chosen = ctx.rootBestMove;
    const bool pondering = limits.pondering;
    hashAge = (gamePlies(p) / 2 + 1) % HASH_AGES;

    if (limits.discardMove) return;

    if (!analyzeMode && !pondering) {
        reportMoveNumber(gamePlies(p) / 2 + 1, gamePlies(p) % 2 ? BLACK : WHITE, ctx.externalBookMove);
    }

    // Neither a guess at the opponent's reply nor an analysis resigns.
    if (!uciMode && !pondering && !analyzeMode) {
        int us = p.sideToMove == BLACK ? BLACK : WHITE;
        int balance = p.material[us] - p.material[us ^ 1];
        if (resignationDue(ctx.lastScore, balance)) {
            // The window shows the resignation as the opponent's win.
            if (windowMode) game.result = us == WHITE ? WHITE_MATED : BLACK_MATED;
            else game.result = GAME_OVER;
            reportResign(us);
            return;
        }
    }

    if (!gameOver(game) && !pondering && !analyzeMode && chosen != NULL_MOVE) playGameMove(p, chosen, CALLER_DRIVER);
}
