// The UCI command step's handlers: the budget a "go" line gives, the
// positions a "position" line sets up, the options "setoption" changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/mode.h"
#include "engine/position.h"
#include "notation/fen.h"
#include "notation/config.h"
#include "protocol/uci.h"
#include "search/driver.h"
#include "search/root.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "support/report_support.h"

namespace {

// The board, side, castling and en-passant fields of the game position.
std::string gameFen() {
    char buffer[128];
    writeFen(engine.game.position, buffer, sizeof buffer);
    std::string fen = buffer;
    size_t end = 0;
    // Finds the fourth blank, so the result ends after the en-passant field and drops the move
    // counters. For example, "... w KQkq - 0 1" is cut before " 0", which lets a position be
    // compared whatever its counters.
    for (int field = 0; field < 4; field++) end = fen.find(' ', end + 1);
    return fen.substr(0, end);
}

// Sets up a position, keeping the "Movenr"-free output of the handler.
std::string position(const char* line) {
    // Captures standard output, so a case compares exactly what the handler printed, such as an
    // "info string" error, or nothing.
    testing::internal::CaptureStdout();
    setUciPosition(line);
    return testing::internal::GetCapturedStdout();
}

// One go case: the position line sets the side to move and the ply count the clock formulas read,
// and the other fields are the limits expected after the go line.
struct GoCase {
    const char* name;
    const char* position;
    const char* go;
    float limit;
    int interval;
    int plies;           // deepest iteration
    long long nodes;     // node limit, 0 for none
    bool infinite;
    bool ponder;
};
void PrintTo(const GoCase& c, std::ostream* os) { *os << c.name; }

// The time limit expected when the go line gives no clock budget: infinite, depth, nodes or mate.
constexpr float NO_LIMIT = 1e25f;

class GoLimits : public testing::TestWithParam<GoCase> {};

TEST_P(GoLimits, SetTheBudget) {
    const GoCase& c = GetParam();
    // The expected values assume a 0.4 share. The movetime and half-clock cases divide by it.
    timeFactor = 0.4f;
    position(c.position);
    GoRequest go = readGoLine(c.go);
    EXPECT_FLOAT_EQ(engine.limits.timeLimit, c.limit);
    EXPECT_EQ(engine.limits.clockCheckInterval, c.interval);
    EXPECT_EQ(engine.limits.maxPlies, c.plies);
    EXPECT_EQ(engine.limits.nodeLimit, c.nodes);
    EXPECT_EQ(go.infinite, c.infinite);
    EXPECT_EQ(go.ponder, c.ponder);
    EXPECT_EQ(engine.limits.pondering, c.ponder);
    // `readGoLine` leaves its limits in the shared engine. They are reset so the next case, or
    // test, starts unlimited.
    engine.limits.pondering = false;
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
    engine.limits.nodeLimit = 0;
}

// After two plies White is to move again. In the worked budgets this gives 49 + 1 moves to divide
// by, against 51 from the start.
const char* const twoPlies = "position startpos moves e2e4 e7e5";
const char* const start = "position startpos";
// `maxPlies` when no depth is given. Depths beyond the deepest iteration also end here.
constexpr int ALL = MAX_ITERATION_PLIES;

INSTANTIATE_TEST_SUITE_P(
    Lines, GoLimits,
    testing::Values(
        // 60000 / (49 + 1) x 0.25.
        GoCase{"WorkedBudget", twoPlies, "go wtime 60000 btime 60000", 300.0f, 700, ALL, 0, false, false},
        // 1500 / 51 x 0.25 x 0.2 with the short clock's interval.
        GoCase{"LowClock", start, "go wtime 1500 btime 1500", 1500.0f / 51 * 0.25f * 0.2f, 10, ALL, 0, false,
               false},
        GoCase{"OwnClockOnly", start, "go wtime 60000", 60000.0f / 51 * 0.25f, 700, ALL, 0, false, false},
        GoCase{"BlackReadsItsOwnClock", "position startpos moves e2e4", "go wtime 1000 btime 60000 binc 1000",
               (60000.0f / 50 + 850.0f) * 0.25f, 700, ALL, 0, false, false},
        GoCase{"MovesToGo", start, "go wtime 60000 btime 60000 movestogo 9", 60000.0f / 10 * 0.25f, 700, ALL, 0,
               false, false},
        GoCase{"NegativeClockIsZero", start, "go wtime -500 btime 1000", 0.0f, 10, ALL, 0, false, false},
        // Nothing but "go": the clock is taken as empty.
        GoCase{"BareGo", start, "go", 0.0f, 10, ALL, 0, false, false},
        GoCase{"Infinite", start, "go infinite", NO_LIMIT, 700, ALL, 0, true, false},
        GoCase{"Ponder", twoPlies, "go ponder wtime 60000 btime 60000", 300.0f, 700, ALL, 0, false, true},
        // 500 ms less 30 ms to answer, in centiseconds over the 0.4 share.
        GoCase{"MoveTime", start, "go movetime 500", 47.0f / 0.4f, 10, ALL, 0, false, false},
        GoCase{"Depth", start, "go depth 3", NO_LIMIT, 700, 3, 0, false, false},
        GoCase{"DepthBeyondTheDeepest", start, "go depth 99", NO_LIMIT, 700, ALL, 0, false, false},
        GoCase{"Nodes", start, "go nodes 5000", NO_LIMIT, 50, ALL, 5000, false, false},
        GoCase{"MateIsDepth", start, "go mate 2", NO_LIMIT, 700, 3, 0, false, false},
        GoCase{"DepthWithClock", twoPlies, "go wtime 60000 btime 60000 depth 5", 300.0f, 700, 5, 0, false,
               false},
        // Words count wherever they stand.
        GoCase{"PonderAtTheEnd", start, "go wtime 5000 btime 5000 ponder", 5000.0f / 51 * 0.25f, 700, ALL, 0,
               false, true},
        GoCase{"InfiniteAfterDepth", start, "go depth 3 infinite", NO_LIMIT, 700, 3, 0, true, false},
        GoCase{"InfiniteAfterTwoBlanks", start, "go  infinite", NO_LIMIT, 700, ALL, 0, true, false},
        GoCase{"TabsSeparateWords", start, "go\twtime\t60000\tmovestogo 9", 60000.0f / 10 * 0.25f, 700, ALL, 0,
               false, false},
        // An increment larger than the clock: half of the clock less 50 ms,
        // over the 0.4 share, instead of 1.72 s with 1 s left.
        GoCase{"IncrementAboveTheClock", start, "go wtime 1000 btime 1000 winc 2000 binc 2000", 47.5f / 0.4f, 700,
               ALL, 0, false, false},
        GoCase{"ShortClockWithIncrement", start, "go wtime 1000 btime 1000 winc 10 binc 10",
               (1000.0f / 51 + 8.5f) * 0.25f * 0.2f, 10, ALL, 0, false, false},
        GoCase{"ThreeTenthsOfASecond", start, "go wtime 300", 300.0f / 51 * 0.25f * 0.2f, 10, ALL, 0, false, false},
        // One move to the control: half of the clock at most.
        GoCase{"LastMoveToGo", start, "go movestogo 1 wtime 5000", 247.5f / 0.4f, 700, ALL, 0, false, false},
        GoCase{"MoveTimeWithinTheClock", start, "go movetime 5000 wtime 1000", 47.5f / 0.4f, 700, ALL, 0, false,
               false},
        GoCase{"ValueMissingBeforeAWord", start, "go wtime ponder", 0.0f, 10, ALL, 0, false, true}),
    [](const testing::TestParamInfo<GoCase>& info) { return info.param.name; });

// One position case: the line applied, the game position expected afterwards without move
// counters, and the exact text the handler prints.
struct PositionCase {
    const char* name;
    const char* line;
    const char* fen;      // the position reached
    const char* output;
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class PositionLine : public testing::TestWithParam<PositionCase> {};

// `afterE4` is what remains when a bad move stops the list after its first move. `italian` is the
// position every case starts from, expected whenever a rejected FEN leaves the game untouched.
const char* const afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -";
const char* const italian = "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -";

TEST_P(PositionLine, KeepsWhatWasReached) {
    const PositionCase& c = GetParam();
    // Starting from a position other than the start position shows whether a rejected line really
    // keeps what was reached.
    position("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4");
    EXPECT_EQ(position(c.line), c.output);
    EXPECT_EQ(gameFen(), c.fen);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PositionLine,
    testing::Values(
        PositionCase{"MovesWithNothingAfter", "position startpos moves",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", ""},
        PositionCase{"IllegalMoveEndsTheList", "position startpos moves e2e4 e2e4 d2d4", afterE4,
                     "info string parsing uci move problem\n"},
        PositionCase{"UnparsableMoveEndsTheList", "position startpos moves e2e4 x9 d2d4", afterE4,
                     "info string parsing uci move problem\n"},
        PositionCase{"PromotionNeedsItsLetter", "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8",
                     "8/4P1k1/8/8/8/8/8/4K3 w - -", "info string parsing uci move problem\n"},
        PositionCase{"Promotion", "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1 moves e7e8n",
                     "4N3/6k1/8/8/8/8/8/4K3 b - -", ""},
        PositionCase{"EnPassantAndCastling",
                     "position fen r3k3/8/8/8/3p4/8/4P3/4K2R w Kq - 0 1 moves e2e4 d4e3 e1g1 e8c8",
                     "2kr4/8/8/8/8/4p3/8/5RK1 w - -", ""},
        PositionCase{"BadFenKeepsThePosition", "position fen 8/8/8/8 w", italian,
                     "info string Error in fenstring: Invalid format in fen string\n"},
        PositionCase{"FenWithoutFieldsKeepsThePosition", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
                     italian, "info string Error in fenstring: Could not use finishPos\n"},
        PositionCase{"KinglessFenKeepsThePosition", "position fen 8/8/8/8/8/8/8/8 w - - 0 1", italian,
                     "info string Error in fenstring: Illegal position\n"}),
    [](const testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

// A hundred repeats of a four-ply knight shuffle give 400 plies, all of them reversible. The game
// ends back on the start position with White to move, and nothing is printed.
TEST(PositionLine, HoldsHundredsOfPlies) {
    std::string line = "position startpos moves";
    for (int i = 0; i < 100; i++) line += " g1f3 g8f6 f3g1 f6g8";
    EXPECT_EQ(position(line.c_str()), "");
    EXPECT_EQ(engine.game.position.plyCount, 400);
    EXPECT_EQ(engine.game.position.reversiblePlies, 400);
    EXPECT_EQ(gameFen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// Option names match in any case. "Skill Level" is unknown and a bare "setoption name" names
// nothing; neither may change ponder or books.
TEST(SetOption, NamesInAnyCaseAndUnknownNamesIgnored) {
    setUciOption("setoption name ponder value TRUE");
    EXPECT_TRUE(uciPonder);
    setUciOption("setoption name Ponder value false");
    EXPECT_FALSE(uciPonder);
    setUciOption("setoption name OWNBOOK value false");
    EXPECT_FALSE(booksInPlay);
    setUciOption("setoption name OwnBook value true");
    EXPECT_TRUE(booksInPlay);
    setUciOption("setoption name Skill Level value 3");
    setUciOption("setoption name");
    EXPECT_FALSE(uciPonder);
    EXPECT_TRUE(booksInPlay);
}

// A value as the GUI sends it, and the megabytes the table must get for it.
struct HashCase {
    const char* value;
    int megabytes;
};
void PrintTo(const HashCase& c, std::ostream* os) { *os << c.value; }

class HashValue : public testing::TestWithParam<HashCase> {};

// The table gets the option's range (that of "ht") whatever number the GUI
// sends; a size beyond half of the machine's memory is cut when the table
// is made, which the message says.
TEST_P(HashValue, IsClampedToTheRange) {
    const HashCase& c = GetParam();
    uciMode = false;
    // Collects the messages sent while the table is resized, for the size check below.
    RecordingReporter reported;
    setUciOption((std::string("setoption name Hash value ") + c.value).c_str());
    // The table holds `HASH_ENTRIES_PER_MB` entries per megabyte. "0", "-5" and "lots" all give 1
    // MB; the three huge numbers give `CONFIG_HT_MAX_MB`.
    EXPECT_EQ(hashSizeEntries, (uint32_t)c.megabytes * HASH_ENTRIES_PER_MB);
    const std::string used = " MB used\n";
    // Below the maximum, the message names the exact size. At the maximum, only its ending is
    // checked, since the size used may be cut to half the machine's memory.
    if (c.megabytes < CONFIG_HT_MAX_MB)
        EXPECT_EQ(reported.messages, "Hashtable of " + std::to_string(c.megabytes) + used);
    else
        EXPECT_EQ(reported.messages.compare(reported.messages.size() - used.size(), used.size(), used), 0)
            << reported.messages;
    // Restores the default size and reallocates, so later tests do not run with a tiny or huge
    // table.
    hashSizeEntries = DEFAULT_HASH_MB * HASH_ENTRIES_PER_MB;
    hashAllocate();
}

// "4294967297" is 2^32 + 1, which would wrap to 1 if read into 32 bits. It must reach the maximum
// like the other two oversized values.
INSTANTIATE_TEST_SUITE_P(Values, HashValue,
                         testing::Values(HashCase{"32", 32}, HashCase{"128", 128}, HashCase{"129", 129},
                                         HashCase{"65536", CONFIG_HT_MAX_MB},
                                         HashCase{"99999999999999999999", CONFIG_HT_MAX_MB},
                                         HashCase{"4294967297", CONFIG_HT_MAX_MB},
                                         HashCase{"0", 1}, HashCase{"-5", 1}, HashCase{"lots", 1}));

}  // namespace
