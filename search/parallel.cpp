#include "search/parallel.h"

#include <cstring>
#include <system_error>
#include <thread>

#include "search/ordertables.h"
#include "search/root.h"
#include "search/thinking.h"

int searchThreads = 1;

namespace {

constexpr int ONE_PLY = 8;
// No clock stops a helper; the main thread's loop does.
constexpr float HELPER_TIME_LIMIT = 1e9f;

// The helpers begin where the main thread is, and every other one a ply
// deeper, so that the threads spread over two depths instead of walking the
// same tree in step; none begins beyond the deepest iteration asked for, so
// that every thread's result keeps to a depth limit.
int helperStartDepth(int index, int mainDepth, int maxDepth) {
    int start = mainDepth + (index % 2 == 0 ? ONE_PLY : 0);
    return start < maxDepth - ONE_PLY ? start : maxDepth - ONE_PLY;
}

void prepareHelpers(SearchContext& main, SearchTeam& team, int count, int maxDepth) {
    while ((int)team.helpers.size() < count) team.helpers.push_back(std::make_unique<SearchContext>(team.limits));
    SearchLimits& limits = team.limits;
    limits.stop = false;
    limits.timeLimit = HELPER_TIME_LIMIT;
    limits.extraTime = 0;
    limits.searchStart = main.limits.searchStart;
    limits.clockCheckInterval = main.limits.clockCheckInterval;
    limits.gameDecided = main.limits.gameDecided;
    limits.multiPv = 1;
    limits.searchMoveCount = main.limits.searchMoveCount;
    memcpy(limits.searchMoves, main.limits.searchMoves, sizeof(limits.searchMoves[0]) * limits.searchMoveCount);
    limits.pondering = false;
    limits.ponderHit = false;
    limits.nodeLimit = 0;
    limits.inputStopsSearch = nullptr;
    for (int i = 0; i < count; i++) {
        SearchContext& h = *team.helpers[i];
        startSearch(h);
        h.mainContext = &main;
        h.iterationDepth = helperStartDepth(i, main.iterationDepth, maxDepth);
        ageHistory(h);
    }
}

void runHelper(SearchContext* h, SearchTeam* team, const Position* root, int maxPlies) {
    auto p = std::make_unique<Position>(*root);
    iterate(*h, *p, maxPlies, false);
    handOnHelperNodes(*h);
    // Several lines are the main thread's to complete.
    const bool oneLine = h->mainContext->limits.multiPv == 1;
    if (!team->limits.stop && h->completedDepth >= deepestIteration(maxPlies) && oneLine) {
        team->depthReached = true;
        h->mainContext->limits.stop = true;
    }
}

// The helper whose completed iteration is deepest (the better score among
// equals), when it went deeper than main's; else none.
const SearchContext* deeperHelper(const SearchContext& main, const SearchTeam& team, int count) {
    const SearchContext* best = nullptr;
    for (int i = 0; i < count; i++) {
        const SearchContext& h = *team.helpers[i];
        if (h.completedLine.length == 0 || h.completedDepth <= main.completedDepth) continue;
        if (!best || h.completedDepth > best->completedDepth ||
            (h.completedDepth == best->completedDepth && h.completedLine.score > best->completedLine.score))
            best = &h;
    }
    return best;
}

}  // namespace

int clampThreads(int threads) {
    return threads < 1 ? 1 : threads > MAX_SEARCH_THREADS ? MAX_SEARCH_THREADS : threads;
}

void iterateWithHelpers(SearchContext& main, SearchTeam& team, int threads, Position& p, int maxPlies,
                        bool books) {
    const int count = clampThreads(threads) - 1;
    if (count == 0) {
        iterate(main, p, maxPlies, books);
        return;
    }
    team.depthReached = false;
    const auto root = std::make_unique<Position>(p);
    std::vector<std::thread>& running = team.threads;
    // The helpers join in once the main thread's first iteration has asked
    // the books: a book move is played as with one thread, and no helper's
    // result replaces the book's entry for the root in the table meanwhile.
    auto startHelpers = [&] {
        prepareHelpers(main, team, count, deepestIteration(maxPlies));
        for (int i = 0; i < count; i++) {
            try {
                running.emplace_back(runHelper, team.helpers[i].get(), &team, root.get(), maxPlies);
            } catch (const std::system_error&) {
                // The system has no more threads to give: the search goes on
                // with those it has.
                break;
            }
        }
    };
    iterate(main, p, maxPlies, books, startHelpers);
    const int started = (int)running.size();
    stopHelpers(team);
    for (auto& h : team.helpers) h->mainContext = nullptr;

    // A line of a book move, of several lines or of a root with no choice
    // is main's own; so is one that ran to its end.
    const bool stopped = main.limits.stop;
    // The helper's stop was no stop from outside: the search ran its course.
    if (team.depthReached) main.limits.stop = false;
    const bool chooses = stopped && !main.bookMoveAtRoot && !main.externalBookMove &&
                         !main.noMoveAtRoot && main.rootMoveCount > 1 && main.limits.multiPv == 1;
    if (!chooses) return;
    const SearchContext* deeper = deeperHelper(main, team, started);
    if (!deeper) return;
    const RootLine& line = deeper->completedLine;
    main.pvLength[0] = line.length;
    memcpy(main.pv[0], line.moves, sizeof(Move) * line.length);
    main.rootBestMove = line.moves[0];
    main.iterationScore = line.score;
    main.iterationDepth = deeper->completedDepth;
    main.completedDepth = deeper->completedDepth;
    main.completedLine = line;
    thinkingOutput(main, line.score, false);
}

void stopHelpers(SearchTeam& team) {
    team.limits.stop = true;
    for (std::thread& t : team.threads)
        if (t.joinable()) t.join();
    team.threads.clear();
}

void clearTeamOrdering(SearchTeam& team) {
    for (auto& h : team.helpers) clearOrderingTables(*h);
}
