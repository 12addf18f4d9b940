// What may end a search: the clock budget, node and depth limits, the
// pondering state and the stop signal. The face that starts a search fills
// the record; the search reads it at its polls. The window stops its worker
// thread's search from the window thread, so what one thread writes while
// another searches is atomic.
#pragma once
#include <atomic>
#include <cstdint>

constexpr float INITIAL_TIME_LIMIT = 500.0f;
constexpr int INITIAL_CLOCK_CHECK_INTERVAL = 1000;
// The deepest iteration: 35 plies.
constexpr int MAX_ITERATION_DEPTH = 280;
constexpr int MAX_ITERATION_PLIES = MAX_ITERATION_DEPTH / 8;
// Most root lines one search reports.
constexpr int MAX_MULTI_PV = 32;
// Room for the root moves a search may be restricted to: more than any
// position has.
constexpr int MAX_SEARCH_MOVES = 256;

struct SearchLimits {
    // Budget for the move in centiseconds: the search stops when the time
    // since searchStart exceeds timeLimit * timeFactor + extraTime.
    std::atomic<float> timeLimit{INITIAL_TIME_LIMIT};
    float timeFactor = 0.5f;
    std::atomic<int> extraTime{0};
    // Tick count in milliseconds when the search started.
    uint32_t searchStart = 0;
    // Nodes between two looks at the clock and the input.
    int clockCheckInterval = INITIAL_CLOCK_CHECK_INTERVAL;
    // The search stops once it has counted this many nodes; 0 for no limit.
    long long nodeLimit = 0;
    // The deepest iteration, in plies.
    int maxPlies = MAX_ITERATION_PLIES;
    // Root lines searched and reported per iteration, best first (1 to
    // MAX_MULTI_PV); with 1 the root searches its one best line.
    int multiPv = 1;
    // Root lines searched per iteration for a level's choice (see
    // search/strength.h); the first multiPv of them are reported.
    int levelLines = 1;
    // The root moves the search chooses from (UCI "go searchmoves", the
    // moves WinBoard's "exclude" leaves); none: every legal move. The books
    // answer only with one of them.
    int searchMoveCount = 0;
    uint32_t searchMoves[MAX_SEARCH_MOVES];
    // The root moves are the endgame tables' choice, not the face's: one
    // left is played as one legal move would be.
    bool rootMovesFromTables = false;
    // The Elo of the level that plays a game move (see search/strength.h);
    // 0 for full strength. Analysis leaves it at 0.
    int strength = 0;
    // Pondering: the search runs on the expected reply while the opponent
    // thinks; ponderHit turns it into a timed search.
    bool pondering = false;
    bool ponderHit = false;
    // The game has ended (a finished game analysed): the first iteration
    // answers.
    bool gameDecided = false;
    // A root with a single legal move is searched to the limit like any
    // other, not answered after the first iteration: an analysis that is
    // no WinBoard analyze mode (UCI "go infinite", a judgement of a game).
    bool searchOnlyMove = false;
    // Asked at the polls in engine mode: true when input arrived that must
    // stop the search. Without it only the clock stops a search.
    bool (*inputStopsSearch)() = nullptr;
    // The GUI took the turn away during the search (force, new, edit...):
    // the driver plays nothing.
    bool discardMove = false;
    // The stop signal: set to make the search stop and play its best move.
    // The face clears it when it starts a search; the search itself only
    // sets it, so that a stop from another thread is never lost.
    std::atomic<bool> stop{false};
};

// The budget (timeLimit * timeFactor + extraTime) is spent.
bool budgetUsedUp(const SearchLimits& limits);
// The move is one the root may play: any move without a restriction.
bool rootMoveAllowed(const SearchLimits& limits, uint32_t move);
