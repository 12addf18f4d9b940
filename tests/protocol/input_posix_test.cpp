// The line readers, the input probe and stopCheck, with standard input
// replaced by a pipe that the test writes into.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <thread>

#include "engine/mode.h"
#include "protocol/input.h"
#include "protocol/stdin_pipe.h"
#include "protocol/timecontrol.h"
#include "protocol/uci.h"
#include "protocol/winboard.h"
#include "search/engine.h"

namespace {

// Drives readCommand with the first lines a GUI sends; returned is the exact string readCommand
// must give back.
struct FirstCommandCase {
    const char* name;
    const char* input;
    const char* returned;  // nullptr: the program must end with exit code 1
};
void PrintTo(const FirstCommandCase& c, std::ostream* os) { *os << c.name; }


// Each case gets the InputTest fixture, so its input comes through the pipe that send writes into.
class FirstCommand : public InputTest, public testing::WithParamInterface<FirstCommandCase> {};

TEST_P(FirstCommand, IsAcceptedOrRefused) {
    const FirstCommandCase& c = GetParam();
    send(c.input);
    if (c.returned) {
        EXPECT_STREQ(readCommand(), c.returned);
    } else {
        // EXPECT_EXIT runs readCommand in a child process, so the exit does not end the test
        // binary; the empty pattern accepts any stderr.
        EXPECT_EXIT(readCommand(), testing::ExitedWithCode(1),
                    "");
    }
}

// Empty lines before the greeting are skipped, and one line "fritz" or "Fritz" may come before it,
// though not followed by an empty line. Otherwise only an exact "xboard" or "uci" is taken:
// blanks, other capitals and any other command end the program.
INSTANTIATE_TEST_SUITE_P(
    Rules, FirstCommand,
    testing::Values(FirstCommandCase{"Xboard", "xboard\n", "xboard"},
                    FirstCommandCase{"Uci", "uci\n", "uci"},
                    FirstCommandCase{"EmptyLinesSkipped", "\n\n\nxboard\n", "xboard"},
                    FirstCommandCase{"FritzThenXboard", "fritz\nxboard\n", "xboard"},
                    FirstCommandCase{"CapitalFritzThenUci", "Fritz\nuci\n", "uci"},
                    FirstCommandCase{"FritzThenEmptyLineRefused", "Fritz\n\nxboard\n", nullptr},
                    FirstCommandCase{"FRITZIsNoGreeting", "FRITZ\nxboard\n", nullptr},
                    FirstCommandCase{"TrailingBlankRefused", "xboard \n", nullptr},
                    FirstCommandCase{"LeadingBlankRefused", " xboard\n", nullptr},
                    FirstCommandCase{"CaseMatters", "XBoard\n", nullptr},
                    FirstCommandCase{"NewRefused", "new\n", nullptr}),
    [](const testing::TestParamInfo<FirstCommandCase>& info) { return info.param.name; });

// Death tests match stderr, so the child copies stderr onto stdout first and the refusal text
// printed to stdout can be matched.
TEST_F(InputTest, RefusalPrintsTheMessage) {
    send("new\n");
    EXPECT_EXIT(
        {
            // Death-test output goes to stderr for matching.
            dup2(2, 1);
            readCommand();
        },
        testing::ExitedWithCode(1), "This program expects the command xboard, sent by WinBoard.");
}

// Once the greeting is taken, a command refused as a first line, such as "new", comes through, and
// the empty line between is not returned.
TEST_F(InputTest, AfterTheFirstCommandEveryLineIsTaken) {
    send("xboard\nnew\n\nlevel 40 5 0\n");
    EXPECT_STREQ(readCommand(), "xboard");
    EXPECT_STREQ(readCommand(), "new");
    EXPECT_STREQ(readCommand(), "level 40 5 0");
}

// The 199 'a' line is taken whole. The '#' line with "quit" at its end (203 characters) and the
// "e2e4" line of 5004 characters ending in "\r\n" are both dropped, and each prints one error
// line; reading resumes at "new".
TEST_F(InputTest, OverlongCommandLineIsDroppedWhole) {
    // 199 characters besides the newline is the longest line taken; the
    // start of a longer one would read as "quit" or as a move.
    send("xboard\n" + std::string(199, 'a') + "\n" + std::string(199, '#') + "quit\n" + "e2e4" +
         std::string(5000, 'A') + "\r\nnew\n");
    // The greeting is read before the capture starts, so only the two error lines are compared.
    readCommand();
    testing::internal::CaptureStdout();
    EXPECT_EQ(std::string(readCommand()), std::string(199, 'a'));
    EXPECT_STREQ(readCommand(), "new");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error (line too long)\nError (line too long)\n");
}

// A NUL byte after "e2e4" would end a C string there; the reader still counts the whole
// 305-character line, drops it and prints one error.
TEST_F(InputTest, ZeroBytesDoNotHideAnOverlongLine) {
    send("xboard\ne2e4" + std::string(1, '\0') + std::string(300, 'A') + "\nnew\n");
    readCommand();
    testing::internal::CaptureStdout();
    EXPECT_STREQ(readCommand(), "new");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error (line too long)\n");
}

// Each EXPECT_EXIT runs in its own child, so both readers meet the closed pipe and must end with
// exit code 0.
TEST_F(InputTest, EndOfInputEndsTheProgramNormally) {
    send("xboard\n");
    readCommand();
    endInput();
    EXPECT_EXIT(readCommand(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readUciLine(), testing::ExitedWithCode(0), "");
}

// Unlike readCommand, readUciLine returns an empty line as "" and takes lines of thousands of
// characters.
TEST_F(InputTest, UciReaderKeepsEmptyLinesAndTakesLongOnes) {
    // A position line of a long game runs to thousands of characters.
    uciMode = true;
    send("\nposition startpos\n" + std::string(3996, 'b') + "\n" + std::string(3997, 'c') + "\r\n" +
         std::string(9000, 'd') + "\nquit\n");
    // The 3997-character line is sent with "\r\n" and comes back 3997 long, so the carriage return
    // is stripped along with the newline.
    EXPECT_STREQ(readUciLine(), "");
    EXPECT_STREQ(readUciLine(), "position startpos");
    EXPECT_EQ(strlen(readUciLine()), 3996u);
    EXPECT_EQ(strlen(readUciLine()), 3997u);
    EXPECT_EQ(strlen(readUciLine()), 9000u);
    EXPECT_STREQ(readUciLine(), "quit");
}

TEST_F(InputTest, UciLineBeyondTheLimitIsDroppedWithANote) {
    uciMode = true;
    installUciReporter();
    // More than a pipe holds: a second thread writes while the reader reads.
    std::thread writer([this] {
        // A line of exactly UCI_LINE_LIMIT characters is taken; the lines of UCI_LINE_LIMIT + 1
        // and 3 * UCI_LINE_LIMIT characters are each dropped with one note, so reading goes on at
        // "isready".
        send(std::string(UCI_LINE_LIMIT, 'a') + "\n" + std::string(UCI_LINE_LIMIT + 1, 'b') + "\n" +
             std::string(3 * UCI_LINE_LIMIT, 'c') + "\nisready\n");
    });
    // The note goes out through the UCI reporter installed above, as an "info string" line on
    // stdout.
    testing::internal::CaptureStdout();
    EXPECT_EQ(strlen(readUciLine()), UCI_LINE_LIMIT);
    EXPECT_STREQ(readUciLine(), "isready");
    // The writer finishes only once the reader has drained the pipe, so it is joined after the
    // reads and before the captured output is compared.
    writer.join();
    const std::string note = "info string Input line too long (more than " + std::to_string(UCI_LINE_LIMIT) +
                             " characters): ignored\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), note + note);
}

// inputAvailable reports 0 on an empty pipe and a positive value while a line waits.
TEST_F(InputTest, ProbeSeesNothingThenALineThenTheEnd) {
    EXPECT_EQ(inputAvailable(), 0);
    send("xboard\n");
    EXPECT_GT(inputAvailable(), 0);
    readCommand();
    EXPECT_EQ(inputAvailable(), 0);
    send("force\nnew\n");
    readCommand();
    // After "force" is read, "new" is already in the stdio buffer rather than in the pipe, so the
    // probe has to see that buffer too.
    EXPECT_GT(inputAvailable(), 0) << "the second line waits in the C library's buffer";
    readCommand();
    EXPECT_EQ(inputAvailable(), 0);
    endInput();
    // End of input counts as waiting, so a caller polling the probe goes on to read and meets the
    // end.
    EXPECT_GT(inputAvailable(), 0) << "the end of input counts as waiting";
}

// With windowMode set the probe reports 0 even though "xboard" is waiting.
TEST_F(InputTest, ProbeIsQuietInWindowMode) {
    send("xboard\n");
    windowMode = true;
    EXPECT_EQ(inputAvailable(), 0);
}

// stops is what stopCheck returns, stillPending is linePending afterwards, held is whether
// takeHeldLine hands back a line, and discards is whether engine.limits.discardMove ends up set.
struct StopCase {
    const char* name;
    bool uci;
    bool analyze;
    // Becomes engine.search->lastScore; a draw offer stops the search at -1 and is held at 0.
    int score;
    const char* line;
    bool stops;
    bool stillPending;
    bool held;       // kept back until the engine has moved
    bool discards;   // the engine plays nothing after this line
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }


// The clock a line sets during a test goes back afterwards.
struct SavedClock {
    SavedClock()
        : clock(timeControl), sum(timeLimitSum), count(timeLimitCount), limit(engine.limits.timeLimit),
          interval(engine.limits.clockCheckInterval), plies(engine.limits.maxPlies), threads(searchThreads) {}
    ~SavedClock() {
        timeControl = clock;
        timeLimitSum = sum;
        timeLimitCount = count;
        engine.limits.timeLimit = limit;
        engine.limits.clockCheckInterval = interval;
        engine.limits.maxPlies = plies;
        searchThreads = threads;
    }
    TimeControl clock;
    float sum;
    int count;
    float limit;
    int interval;
    int plies;
    int threads;
};

class StopCheck : public InputTest, public testing::WithParamInterface<StopCase> {};

// The case sets the flags and score that stopCheck reads, then sends its line.
TEST_P(StopCheck, DecidesAndKeepsTheLine) {
    const StopCase& c = GetParam();
    SavedClock saved;
    xboardSeen = true;
    uciMode = c.uci;
    analyzeMode = c.analyze;
    engine.search->lastScore = c.score;
    // Cleared before and after, so a case starts from false and leaves it false.
    engine.limits.discardMove = false;
    send(std::string(c.line) + "\n");
    EXPECT_EQ(stopCheck(), c.stops);
    EXPECT_EQ(linePending, c.stillPending);
    // A blank line is never kept.
    EXPECT_EQ(pendingLine, isBlankLine(c.line) ? "" : c.line);
    // Only one call is made, so held checks just whether any line was kept back.
    char held[COMMAND_BUFFER_SIZE];
    EXPECT_EQ(takeHeldLine(held, sizeof held), c.held);
    EXPECT_EQ(engine.limits.discardMove, c.discards);
    engine.limits.discardMove = false;
}

// Moves, "?", and "exit" in analysis stop with the line pending. "force", "new", "setboard",
// "result" and "quit" also stop and discard the move. "draw" at score 0, "ping", "time" and
// "level" are held for after the move. UCI "stop", "ucinewgame", "position", "setoption" and "go"
// stop; the other UCI lines, blank lines and switches go on without being kept.
INSTANTIATE_TEST_SUITE_P(
    Lines, StopCheck,
    testing::Values(StopCase{"WinboardMoveStops", false, false, 0, "e7e5", true, true, false, false},
                    StopCase{"MoveNowStops", false, false, 0, "?", true, true, false, false},
                    StopCase{"DrawOfferWhileAheadGoesOn", false, false, 0, "draw", false, false, true, false},
                    StopCase{"DrawOfferWhileBehindStops", false, false, -1, "draw", true, true, false, false},
                    StopCase{"PingWaitsForTheMove", false, false, 0, "ping 5", false, false, true, false},
                    StopCase{"ForceTakesTheMoveAway", false, false, 0, "force", true, true, false, true},
                    StopCase{"NewTakesTheMoveAway", false, false, 0, "new", true, true, false, true},
                    StopCase{"SetboardTakesTheMoveAway", false, false, 0, "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
                             true, true, false, true},
                    StopCase{"AnalyzeExitStops", false, true, 0, "exit", true, true, false, false},
                    StopCase{"AnalyzeDotGoesOn", false, true, 0, ".", false, false, false, false},
                    StopCase{"UciStopStops", true, false, 0, "stop", true, true, false, false},
                    StopCase{"UciPonderhitGoesOn", true, false, 0, "ponderhit", false, false, false, false},
                    StopCase{"UciIsreadyGoesOn", true, false, 0, "isready", false, false, false, false},
                    // Lines that change nothing pass over a UCI search;
                    // the commands that change the game or the engine stop it.
                    StopCase{"UciDebugGoesOn", true, false, 0, "debug on", false, false, false, false},
                    StopCase{"UciRegisterGoesOn", true, false, 0, "register later", false, false, false, false},
                    StopCase{"UciUciGoesOn", true, false, 0, "uci", false, false, false, false},
                    StopCase{"UciUnknownLineGoesOn", true, false, 0, "xyzzy 1 2", false, false, false, false},
                    StopCase{"UciNewGameStops", true, false, 0, "ucinewgame", true, true, false, false},
                    StopCase{"UciPositionStops", true, false, 0, "position startpos moves e2e4", true, true, false,
                             false},
                    StopCase{"UciSetoptionStops", true, false, 0, "setoption name Hash value 16", true, true, false,
                             false},
                    StopCase{"UciGoStops", true, false, 0, "go depth 3", true, true, false, false},
                    // An analysis takes the switches and the clock and goes on.
                    StopCase{"AnalyzeHardGoesOn", false, true, 0, "hard", false, false, false, false},
                    StopCase{"AnalyzePostGoesOn", false, true, 0, "post", false, false, false, false},
                    StopCase{"AnalyzeTimeGoesOn", false, true, 0, "time 3000", false, false, false, false},
                    StopCase{"AnalyzeOtimGoesOn", false, true, 0, "otim 3000", false, false, false, false},
                    StopCase{"AnalyzeLevelGoesOn", false, true, 0, "level 40 5 0", false, false, false, false},
                    StopCase{"AnalyzeStGoesOn", false, true, 0, "st 5", false, false, false, false},
                    StopCase{"AnalyzeSdGoesOn", false, true, 0, "sd 0", false, false, false, false},
                    StopCase{"AnalyzeRandomGoesOn", false, true, 0, "random", false, false, false, false},
                    StopCase{"AnalyzeAcceptedGoesOn", false, true, 0, "accepted done", false, false, false, false},
                    StopCase{"AnalyzeMoveStops", false, true, 0, "e7e5", true, true, false, false},
                    // A blank line is no command: the search goes on.
                    StopCase{"BlankLineGoesOn", false, false, 0, "", false, false, false, false},
                    StopCase{"BlankLineGoesOnInAnalysis", false, true, 0, "  ", false, false, false, false},
                    StopCase{"UciBlankLineGoesOn", true, false, 0, "", false, false, false, false},
                    StopCase{"UciBlanksGoOn", true, false, 0, " \t ", false, false, false, false},
                    // Lines that need no answer before the move let the
                    // search go on; those the loop acts on wait for the move.
                    StopCase{"HardGoesOn", false, false, 0, "hard", false, false, false, false},
                    StopCase{"EasyGoesOn", false, false, 0, "easy", false, false, false, false},
                    StopCase{"PostGoesOn", false, false, 0, "post", false, false, false, false},
                    StopCase{"NopostGoesOn", false, false, 0, "nopost", false, false, false, false},
                    StopCase{"OtimGoesOn", false, false, 0, "otim 3000", false, false, false, false},
                    StopCase{"ComputerGoesOn", false, false, 0, "computer", false, false, false, false},
                    StopCase{"HintGoesOn", false, false, 0, "hint", false, false, false, false},
                    StopCase{"NameGoesOn", false, false, 0, "name Somebody Else", false, false, false, false},
                    StopCase{"RatingGoesOn", false, false, 0, "rating 2100 1900", false, false, false, false},
                    StopCase{"UnknownLineGoesOn", false, false, 0, "xyzzy 1 2", false, false, false, false},
                    StopCase{"TimeWaitsForTheMove", false, false, 0, "time 3000", false, false, true, false},
                    StopCase{"LevelWaitsForTheMove", false, false, 0, "level 40 5 0", false, false, true, false},
                    // The game is over, or the program ends: no move.
                    StopCase{"ResultTakesTheMoveAway", false, false, 0, "result 1-0 {White mates}", true, true,
                             false, true},
                    StopCase{"QuitTakesTheMoveAway", false, false, 0, "quit", true, true, false, true}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// The same line is read twice: with pondering off it leaves ponderHit false, with pondering on it
// sets it, and neither call stops the search.
TEST_F(InputTest, PonderhitSetsTheFlagOnlyInAPonderSearch) {
    xboardSeen = true;
    uciMode = true;
    send("ponderhit\nponderhit\n");
    EXPECT_FALSE(stopCheck());
    EXPECT_FALSE(engine.limits.ponderHit) << "a timed search has no ponder hit to take";
    engine.limits.pondering = true;
    EXPECT_FALSE(stopCheck());
    EXPECT_TRUE(engine.limits.ponderHit);
    // Reset so later tests start outside a ponder search.
    engine.limits.pondering = false;
}

// "hard" and "easy" change ponderEnabled right away and stopCheck returns false both times.
TEST_F(InputTest, SwitchesDuringTheSearchAreSetAtOnce) {
    xboardSeen = true;
    ponderEnabled = false;
    send("hard\n");
    EXPECT_FALSE(stopCheck());
    EXPECT_TRUE(ponderEnabled);
    send("easy\n");
    EXPECT_FALSE(stopCheck());
    EXPECT_FALSE(ponderEnabled);
}

// A blank line is read and passed over at once: neither a search nor a
// count waits for the line after it.
TEST_F(InputTest, BlankLineIsNoArrival) {
    xboardSeen = true;
    send("\n \n");
    // The third call finds the pipe empty and returns false, so lineArrived does not wait for a
    // line.
    EXPECT_FALSE(lineArrived());
    EXPECT_FALSE(lineArrived());
    EXPECT_FALSE(lineArrived());
    send("ping 1\n");
    // A non-blank line counts as arrived and is left in pendingLine.
    EXPECT_TRUE(lineArrived());
    EXPECT_EQ(pendingLine, "ping 1");
}

// At score 0 "draw" is held, as is "ping 3"; "e2e4" then stops the search.
TEST_F(InputTest, HeldLinesComeBackInOrderBeforeTheLineThatStopped) {
    xboardSeen = true;
    engine.search->lastScore = 0;
    send("draw\nping 3\ne2e4\n");
    EXPECT_FALSE(stopCheck());
    EXPECT_FALSE(stopCheck());
    EXPECT_TRUE(linesWaiting());
    EXPECT_TRUE(stopCheck());
    EXPECT_EQ(pendingLine, "e2e4");
    char held[COMMAND_BUFFER_SIZE];
    // Held lines come back in arrival order, and the call after the last one returns false.
    ASSERT_TRUE(takeHeldLine(held, sizeof held));
    EXPECT_STREQ(held, "draw");
    ASSERT_TRUE(takeHeldLine(held, sizeof held));
    EXPECT_STREQ(held, "ping 3");
    EXPECT_FALSE(takeHeldLine(held, sizeof held));
}

// readUciLine hands back the line stopCheck left pending before reading the pipe, and clears
// linePending.
TEST_F(InputTest, UciReaderTakesThePendingLineFirst) {
    xboardSeen = true;
    uciMode = true;
    send("stop\nisready\n");
    EXPECT_TRUE(stopCheck());
    EXPECT_STREQ(readUciLine(), "stop");
    EXPECT_FALSE(linePending);
    EXPECT_STREQ(readUciLine(), "isready");
}

// The clock lines of an analysis are for the game after it: the analysis
// keeps its unlimited budget. A new thread count stops it (the loop starts
// it again with the count); the count in use lets it go on.
TEST_F(InputTest, AnalysisKeepsItsBudgetAndRestartsForNewThreads) {
    // "time" and "st" leave the analysis budget untouched; "cores 1" matches searchThreads and
    // goes on, while "cores 3" stops with the line pending and the count still 1.
    SavedClock saved;
    xboardSeen = true;
    analyzeMode = true;
    const float analysing = 1e8f;
    engine.limits.timeLimit = analysing;
    searchThreads = 1;
    send("time 500\nst 2\ncores 1\ncores 3\n");
    EXPECT_FALSE(stopCheck());
    EXPECT_FALSE(stopCheck());
    EXPECT_EQ(engine.limits.timeLimit, analysing);
    EXPECT_FALSE(stopCheck());
    EXPECT_TRUE(stopCheck());
    EXPECT_TRUE(linePending);
    EXPECT_EQ(pendingLine, "cores 3");
    EXPECT_EQ(searchThreads, 1) << "the loop sets the count when it takes the line";
    // Cleared so the pending line and analysis mode do not carry into later tests.
    linePending = false;
    analyzeMode = false;
}

// A "." in analysis prints a status line without stopping; the field before the node count is not
// matched, only the prefix and the tail.
TEST_F(InputTest, StatusLineInAnalysis) {
    xboardSeen = true;
    analyzeMode = true;
    engine.search->nodeCount = 12345;
    engine.search->iterationDepth = 47;
    send(".\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(stopCheck());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.rfind("stat01: ", 0) == 0) << out;
    EXPECT_NE(out.find(" 12345 5 0 0 a1a1 \n"), std::string::npos) << out;
}

TEST_F(InputTest, StatusLineCountsBeyond32Bits) {
    xboardSeen = true;
    analyzeMode = true;
    // Six billion is above the unsigned 32-bit maximum of 4294967295, so the printed count shows
    // whether the full 64-bit value gets through.
    engine.search->nodeCount = 6000000000LL;
    engine.search->iterationDepth = 47;
    send(".\n");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(stopCheck());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" 6000000000 5 0 0 a1a1 \n"), std::string::npos) << out;
    // Reset so later tests do not print this count.
    engine.search->nodeCount = 0;
}

}  // namespace
