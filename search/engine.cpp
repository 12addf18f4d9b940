#include "search/engine.h"

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "eval/evaluate.h"
#include "search/driver.h"
#include "search/ordertables.h"
#include "search/transposition.h"

Engine engine;
std::atomic<bool> analyzeMode{false};

Engine::Engine() : search(std::make_unique<SearchContext>(limits)) {}

namespace {

// Replays the first `plies` half-moves of the game's record from its start
// into replay; false when the start lies later or a move does not fit.
bool replayGame(const Game& g, int plies, Position& replay) {
    const Position& p = g.position;
    if (g.start) {
        replay = *g.start;
    } else {
        replay = p;
        setUpPosition(replay, true);
    }
    if (plies < replay.plyCount) return false;
    bool fits = true;
    for (int i = replay.plyCount; i < plies && fits; i++) {
        // Checked here, so that a record that does not fit its start is
        // refused quietly rather than reported as a fault of the caller.
        Move m = p.moveHistory[i];
        int piece = m == NULL_MOVE ? 0 : replay.board[moveFrom(m)];
        bool moverOwns = m == NULL_MOVE || (piece != EMPTY && ((piece & BLACK_BIT) != 0) == (replay.sideToMove == BLACK));
        fits = moverOwns && playGameMove(replay, m, CALLER_CONSOLE);
    }
    return fits;
}

// Room for the next move of the game: a full record drops its oldest
// half-moves, and the position before the kept ones becomes the start that
// a take-back replays from.
void makeRoomForGameMove(Game& g) {
    int drop = pliesToDrop(g.position);
    if (drop == 0) return;
    auto start = std::make_unique<Position>();
    bool replayed = replayGame(g, drop, *start);
    dropOldestPlies(g.position, drop);
    // Without a way back past the kept moves the game goes on from here.
    if (replayed) dropOldestPlies(*start, drop);
    else *start = g.position;
    g.start = std::move(start);
}

}  // namespace

void newGame(Engine& e, bool initial) {
    setUpPosition(e.game.position, initial);
    clearGameStartPosition(e.game);
    e.game.result = GAME_ON;
    e.limits.stop = false;
    SearchContext& ctx = *e.search;
    ctx.lastScore = 0;
    ctx.bookMisses = 0;
    ctx.iterationDepth = 0;
    ctx.nodeCount = 0;
    clearOrderingTables(ctx);
    clearTeamOrdering(e.team);
    updateOutOfOpening(ctx, e.game.position);
}

void setPosition(Engine& e, const Position& p) {
    // The set-up on the empty board decided the opening flag (out of the
    // opening); the root search looks at the real position.
    newGame(e, false);
    e.game.position = p;
    // Kept so that a take-back can replay the game from here.
    setGameStartPosition(e.game, p);
}

void continueFrom(Engine& e, const Position& p) {
    e.game.position = p;
    setGameStartPosition(e.game, p);
}

void replacePosition(Engine& e, const Position& p) { e.game.position = p; }

void takeLoadedGame(Engine& e, Game& loaded) {
    e.game.position = loaded.position;
    e.game.start = std::move(loaded.start);
    e.game.result = GAME_ON;
}

bool playMove(Engine& e, Move m, int callerCode) {
    makeRoomForGameMove(e.game);
    return playGameMove(e.game.position, m, callerCode);
}

bool takeBack(Engine& e, int plies) {
    Game& g = e.game;
    if (plies < 1 || plies > g.position.plyCount) return false;
    auto replay = std::make_unique<Position>();
    if (!replayGame(g, g.position.plyCount - plies, *replay)) return false;
    g.position = *replay;
    g.result = GAME_ON;
    return true;
}

void go(Engine& e) {
    makeRoomForGameMove(e.game);
    computerMove(e, e.game.position);
}

void think(Engine& e) {
    auto copy = std::make_unique<Position>(e.game.position);
    computerMove(e, *copy);
}

bool ponder(Engine& e, Move reply) {
    auto after = std::make_unique<Position>(e.game.position);
    makeMove(*after, reply);
    const Position& p = *after;
    const bool moverInCheck = p.sideToMove == BLACK ? whiteInCheck(p) : blackInCheck(p);
    if (moverInCheck || insufficientMaterial(p)) return false;
    computerMove(e, *after);
    return true;
}

Move expectedReply(const Engine& e, Move best) {
    const SearchContext& ctx = *e.search;
    if (best == NULL_MOVE || best == 0) return NULL_MOVE;
    if (ctx.pvLength[0] > 1 && ctx.pv[0][0] == best && ctx.pv[0][1] != 0 && ctx.pv[0][1] != NULL_MOVE)
        return ctx.pv[0][1];
    auto after = std::make_unique<Position>(e.game.position);
    makeMove(*after, best);
    const HashEntry entry = hashProbe(*after);
    if (!hashEntryHolds(entry, after->hashKey)) return NULL_MOVE;
    const Move reply = hashEntryMove(entry);
    MoveList moves;
    generateMoves(*after, moves, false);
    for (int i = 0; i < moves.count; i++)
        if (moves.entries[i].move == reply) return reply;
    return NULL_MOVE;
}

void stop(Engine& e) { e.limits.stop = true; }

void clearTable(Engine&) { hashClear(); }

void clearSearchMemory(Engine& e) {
    hashClear();
    clearOrderingTables(*e.search);
    clearTeamOrdering(e.team);
    e.search->bookMisses = 0;
}

void restrictRootMoves(Engine& e, const Move* moves, int count) {
    SearchLimits& limits = e.limits;
    limits.searchMoveCount = 0;
    if (count <= 0) return;
    auto p = std::make_unique<Position>(e.game.position);
    MoveList legal;
    generateMoves(*p, legal, false);
    for (int i = 0; i < legal.count && limits.searchMoveCount < MAX_SEARCH_MOVES; i++) {
        const Move m = legal.entries[i].move;
        bool named = false;
        for (int k = 0; k < count && !named; k++) named = moves[k] == m;
        if (named) limits.searchMoves[limits.searchMoveCount++] = m;
    }
}
