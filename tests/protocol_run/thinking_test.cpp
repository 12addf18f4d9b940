// The engine thinking under a WinBoard GUI, through the real executable:
// lines that arrive during a search, pondering on the expected reply.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child.h"

namespace {

// A middlegame out of the book with many good moves.
const char* const middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";
// Generous enough for minutes of thought: only a line can stop the search.
const char* const longClock = "level 40 5 0\ntime 360000\notim 360000\n";
// A tenth of a second per move or so.
const char* const shortClock = "level 40 5 0\ntime 1000\notim 1000\n";

constexpr int STARTUP_MS = 20000;
// How long a stopped search may take to answer, under Wine on a busy machine.
constexpr int ANSWER_MS = 20000;

class Thinking : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
        ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
        directory = makeScratchDirectory();
        writeFile(directory + "/noRandomB.txt", "");
        child = startChild(command, directory);
        sendToChild(child, "xboard\n");
        ASSERT_TRUE(readChildUntil(child, "done=1\n", STARTUP_MS)) << child.received;
        sendToChild(child, std::string("setboard ") + middlegame + "\n");
    }
    void TearDown() override {
        sendToChild(child, "quit\n");
        EXPECT_EQ(finishChild(child, ANSWER_MS), 0);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    // The output from the given offset on.
    std::string after(size_t offset) const { return child.received.substr(offset); }

    std::string directory;
    Child child;
};

// The depth of the last complete thinking line in the text, 0 without one.
int lastThinkingDepth(const std::string& text) {
    int depth = 0;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        int value = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), "%d %*d %*d %*d %c", &value, &rest) == 2) depth = value;
    }
    return depth;
}

// The complete thinking lines of the text: depth and variation.
struct Thought {
    int depth;
    std::string variation;
};
std::vector<Thought> thinkingLines(const std::string& text) {
    std::vector<Thought> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        int depth = 0, used = 0;
        if (std::sscanf(line.c_str(), "%d %*d %*d %*d %n", &depth, &used) == 1 && used > 0)
            lines.push_back({depth, line.substr((size_t)used)});
    }
    return lines;
}

// Reads until a thinking line of at least the given depth arrives after
// offset; false at the deadline.
bool readThinkingTo(Child& child, int depth, size_t offset) {
    for (int waited = 0; waited < ANSWER_MS; waited += 100) {
        for (const Thought& t : thinkingLines(child.received.substr(offset)))
            if (t.depth >= depth) return true;
        readChildUntil(child, "\n", 100, child.received.size());
    }
    return false;
}

// How a thinking line of the given depth starts, the newline before it included.
std::string thinkingLineStart(int depth) {
    return std::string(depth < 10 ? "\n " : "\n") + std::to_string(depth) + " ";
}

TEST_F(Thinking, GuiLineStopsTheSearchAndTheMoveFollows) {
    sendToChild(child, std::string(longClock) + "go\n");
    // Thinking shows before the move: a depth-3 line at least.
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    EXPECT_EQ(child.received.find("\nmove "), std::string::npos);
    sendToChild(child, "?\n");
    EXPECT_TRUE(readChildUntil(child, "\nmove ", ANSWER_MS)) << child.received;
    EXPECT_NE(child.received.find("Movenr: 1 (white)  \nmove "), std::string::npos) << child.received;
}

TEST_F(Thinking, PingDuringTheSearchIsAnsweredAfterTheMove) {
    sendToChild(child, std::string(longClock) + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    sendToChild(child, "ping 7\n");
    // The ping neither stops the search nor is answered before the move.
    EXPECT_FALSE(readChildUntil(child, "pong 7", 1000)) << child.received;
    EXPECT_EQ(child.received.find("\nmove "), std::string::npos) << child.received;
    sendToChild(child, "?\n");
    ASSERT_TRUE(readChildUntil(child, "pong 7\n", ANSWER_MS)) << child.received;
    size_t move = child.received.find("\nmove ");
    ASSERT_NE(move, std::string::npos);
    EXPECT_LT(move, child.received.find("pong 7"));
}

// Lines that need no answer before the move let the search go on: the
// switches are set, the clock lines kept for the next move, the rest passed
// over. Only "?" then makes the engine move.
TEST_F(Thinking, HarmlessLinesLetTheSearchGoOn) {
    sendToChild(child, std::string(longClock) + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child,
                "hard\neasy\npost\nnopost\notim 350000\ntime 350000\nlevel 40 5 0\ncomputer\nhint\n"
                "name Somebody Else\nrating 2100 1900\nbk\nxyzzy\n\n");
    EXPECT_FALSE(readChildUntil(child, "move ", 1000, mark)) << after(mark);
    // Still thinking: it answers the GUI's ping only after its move.
    sendToChild(child, "ping 3\n?\n");
    ASSERT_TRUE(readChildUntil(child, "pong 3\n", ANSWER_MS, mark)) << after(mark);
    EXPECT_TRUE(matchesWithTimes(after(mark), "<THINKING>Movenr: 1 (white)  \nmove <MOVE>\npong 3\n")) << after(mark);
}

// The game is over: the engine stops, plays nothing and thinks no more.
TEST_F(Thinking, ResultDuringTheSearchPlaysNothing) {
    sendToChild(child, std::string(longClock) + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, "result 1-0 {White wins on time}\nping 9\n");
    ASSERT_TRUE(readChildUntil(child, "pong 9\n", ANSWER_MS, mark)) << after(mark);
    EXPECT_FALSE(readChildUntil(child, "\n", 1000, child.received.size())) << after(mark);
    EXPECT_TRUE(matchesWithTimes(after(mark), "<THINKING>pong 9\n")) << after(mark);
}

TEST_F(Thinking, QuitDuringTheSearchEndsWithoutAMove) {
    sendToChild(child, std::string(longClock) + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, "quit\n");
    ASSERT_TRUE(readChildUntil(child, "Execution of Brixa terminates.\n", ANSWER_MS, mark)) << after(mark);
    EXPECT_TRUE(matchesWithTimes(after(mark), "<THINKING>Execution of Brixa terminates.\n")) << after(mark);
    // TearDown's "quit" finds the program gone, with exit code 0.
}

// A blank line is no command: the search keeps its clock and moves in time
// without any further line; a count runs to its end.
TEST_F(Thinking, BlankLineDoesNotFreezeTheSearch) {
    sendToChild(child, std::string(shortClock) + "go\n\n");
    EXPECT_TRUE(readChildUntil(child, "\nmove ", ANSWER_MS)) << child.received;
}

TEST_F(Thinking, BlankLineDoesNotStopPerft) {
    size_t mark = child.received.size();
    sendToChild(child, "force\nperft 4\n\n");
    EXPECT_TRUE(readChildUntil(child, " moves, t = ", ANSWER_MS, mark)) << after(mark);
}

TEST_F(Thinking, ForceDuringTheSearchPlaysNothing) {
    sendToChild(child, std::string(longClock) + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, "force\nping 9\n");
    ASSERT_TRUE(readChildUntil(child, "pong 9\n", ANSWER_MS)) << child.received;
    std::string tail = after(mark);
    EXPECT_EQ(tail.find("move "), std::string::npos) << tail;
    EXPECT_EQ(tail.find("Movenr"), std::string::npos) << tail;
    // In force mode the GUI's moves are played and nothing is answered.
    mark = child.received.size();
    sendToChild(child, "d4c6\nping 10\n");
    ASSERT_TRUE(readChildUntil(child, "pong 10\n", ANSWER_MS)) << child.received;
    EXPECT_EQ(after(mark), "pong 10\n");
}

TEST_F(Thinking, PonderingStartsAfterTheMoveAndEndsWithTheGuiMove) {
    sendToChild(child, std::string(shortClock) + "hard\ngo\n");
    ASSERT_TRUE(readChildUntil(child, "We start pondering with move ", ANSWER_MS)) << child.received;
    ASSERT_TRUE(readChildUntil(child, ".\n", ANSWER_MS)) << child.received;
    size_t start = child.received.find("We start pondering with move ");
    // The engine's move comes first, then the expected reply it ponders on.
    EXPECT_NE(child.received.rfind("\nmove ", start), std::string::npos);
    std::string reply = child.received.substr(start + 29, 5);
    while (!reply.empty() && reply.back() == ' ') reply.pop_back();
    size_t mark = child.received.size();
    // A ponder search plays nothing by itself.
    EXPECT_FALSE(readChildUntil(child, "move ", 500, mark)) << after(mark);
    sendToChild(child, reply + "\n");
    ASSERT_TRUE(readChildUntil(child, "Movenr: 2 (white)  \nmove ", ANSWER_MS, mark)) << after(mark);
    EXPECT_EQ(after(mark).find("Invalid move"), std::string::npos) << after(mark);
    // "easy" ends it: after the next move no pondering starts.
    mark = child.received.size();
    sendToChild(child, "easy\nping 4\n");
    ASSERT_TRUE(readChildUntil(child, "pong 4\n", ANSWER_MS)) << after(mark);
}

// "st 1" after a clock of minutes: the move comes after about a second,
// not after the minutes' share. The window is wide for a busy machine.
TEST_F(Thinking, FixedTimePerMoveIsUsed) {
    constexpr auto EARLIEST = std::chrono::milliseconds(500);
    constexpr auto LATEST = std::chrono::milliseconds(15000);
    auto sent = std::chrono::steady_clock::now();
    sendToChild(child, "level 40 5 0\nst 1\ntime 360000\notim 360000\ngo\n");
    ASSERT_TRUE(readChildUntil(child, "\nmove ", ANSWER_MS)) << child.received;
    auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_GE(took, EARLIEST) << child.received;
    EXPECT_LE(took, LATEST) << child.received;
}

// "sd 3" with minutes on the clock: the search ends by itself after the
// third iteration.
TEST_F(Thinking, DepthLimitEndsTheSearch) {
    sendToChild(child, std::string("sd 3\n") + longClock + "go\n");
    ASSERT_TRUE(readChildUntil(child, "\nmove ", ANSWER_MS)) << child.received;
    size_t end = child.received.find("Movenr: ");
    ASSERT_NE(end, std::string::npos) << child.received;
    size_t last = child.received.rfind("\n", end - 2);
    ASSERT_NE(last, std::string::npos) << child.received;
    EXPECT_EQ(child.received.substr(last + 1, 3), " 3 ") << child.received;
    EXPECT_EQ(child.received.find("\n 4 "), std::string::npos) << child.received;
}

// The reply the engine ponders on, from its "We start pondering" line after
// the given offset.
std::string ponderedReply(const std::string& output, size_t from) {
    size_t start = output.find("We start pondering with move ", from);
    if (start == std::string::npos) return "";
    std::string reply = output.substr(start + 29, 5);
    while (!reply.empty() && (reply.back() == ' ' || reply.back() == '.')) reply.pop_back();
    return reply;
}

// "remove" while the engine ponders takes back the GUI's move and the
// engine's reply: the same move again gets an answer, nothing is refused.
TEST_F(Thinking, RemoveWhilePonderingTakesBackTwoHalfMoves) {
    sendToChild(child, std::string(shortClock) + "hard\ngo\n");
    ASSERT_TRUE(readChildUntil(child, "We start pondering with move ", ANSWER_MS)) << child.received;
    ASSERT_TRUE(readChildUntil(child, ".\n", ANSWER_MS, child.received.find("We start pondering"))) << child.received;
    std::string reply = ponderedReply(child.received, 0);
    ASSERT_FALSE(reply.empty()) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, reply + "\n");
    ASSERT_TRUE(readChildUntil(child, "We start pondering with move ", ANSWER_MS, mark)) << after(mark);
    ASSERT_TRUE(readChildUntil(child, ".\n", ANSWER_MS, child.received.find("We start pondering", mark))) << after(mark);
    mark = child.received.size();
    sendToChild(child, "remove\nping 5\n");
    ASSERT_TRUE(readChildUntil(child, "pong 5\n", ANSWER_MS, mark)) << after(mark);
    // Only the ponder search's last thinking lines may come before the answer.
    EXPECT_EQ(after(mark).find("move "), std::string::npos) << after(mark);
    mark = child.received.size();
    sendToChild(child, reply + "\n");
    ASSERT_TRUE(readChildUntil(child, "Movenr: 2 (white)  \nmove ", ANSWER_MS, mark)) << after(mark);
    sendToChild(child, "easy\nforce\nping 6\n");
    ASSERT_TRUE(readChildUntil(child, "pong 6\n", ANSWER_MS, mark)) << after(mark);
    EXPECT_EQ(after(mark).find("Illegal"), std::string::npos) << after(mark);
    EXPECT_EQ(after(mark).find("Error"), std::string::npos) << after(mark);
}

// A ping that arrived during the search is answered right after the move:
// pondering, which would wait for the GUI's next line, waits for it.
TEST_F(Thinking, PingDuringTheSearchIsAnsweredBeforePondering) {
    sendToChild(child, std::string(shortClock) + "hard\ngo\nping 5\n");
    ASSERT_TRUE(readChildUntil(child, "pong 5\n", ANSWER_MS)) << child.received;
    EXPECT_LT(child.received.find("\nmove "), child.received.find("pong 5")) << child.received;
    EXPECT_EQ(child.received.find("We start pondering"), std::string::npos) << child.received;
}

// The switches and the clock lines a GUI sends during an analysis are taken
// and the analysis goes on by itself; a new thread count starts it again
// with the new count: the depths the first run searched are the table's,
// one line in parentheses, and the search goes on from there. It still
// answers "." and ends on "exit".
TEST_F(Thinking, AnalysisTakesSettingsAndGoesOn) {
    sendToChild(child, "analyze\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, "cores 2\n");
    ASSERT_TRUE(readChildUntil(child, ")\n", ANSWER_MS, mark)) << after(mark);
    mark = child.received.size();
    sendToChild(child, "post\nhard\neasy\ntime 1000\notim 1000\nlevel 40 5 0\nst 1\nsd 20\nrandom\naccepted done\n"
                       "cores 2\n");
    // No further line: the analysis goes deeper by itself, without starting
    // again. It may have finished more depths while the lines were on their way.
    const int reached = lastThinkingDepth(child.received.substr(0, mark));
    ASSERT_GT(reached, 0) << child.received;
    ASSERT_TRUE(readChildUntil(child, thinkingLineStart(reached + 1), ANSWER_MS, mark - 1)) << after(mark);
    EXPECT_EQ(after(mark).rfind(" 1 ", 0), std::string::npos) << after(mark);
    EXPECT_EQ(after(mark).find("\n 1 "), std::string::npos) << after(mark);
    sendToChild(child, ".\n");
    ASSERT_TRUE(readChildUntil(child, "stat01: ", ANSWER_MS, mark)) << after(mark);
    sendToChild(child, "exit\nping 2\n");
    ASSERT_TRUE(readChildUntil(child, "pong 2\n", ANSWER_MS, mark)) << after(mark);
    EXPECT_EQ(after(mark).find("move "), std::string::npos) << after(mark);
}

// "exclude all" and "include" leave one move to analyse: it is searched
// deeper and deeper, not answered at the first depth.
TEST_F(Thinking, AnalysisOfOneIncludedMoveGoesDeeper) {
    sendToChild(child, "analyze\n");
    ASSERT_TRUE(readChildUntil(child, "\n 3 ", ANSWER_MS)) << child.received;
    const size_t mark = child.received.size();
    sendToChild(child, "exclude all\ninclude d4b5\n");
    ASSERT_TRUE(readChildUntil(child, " d4b5 ", ANSWER_MS, mark)) << after(mark);
    const size_t restart = child.received.find(" d4b5 ", mark);
    ASSERT_TRUE(readThinkingTo(child, 6, restart)) << after(mark);
    for (const Thought& t : thinkingLines(child.received.substr(restart)))
        EXPECT_EQ(t.variation.rfind("d4b5 ", 0), 0u) << after(mark);
    sendToChild(child, "exit\nping 2\n");
    ASSERT_TRUE(readChildUntil(child, "pong 2\n", ANSWER_MS, mark)) << after(mark);
}

// An analysis started again on the same moves reports the depths it
// searches: the table's answer for the depths searched before comes once,
// not once a depth.
TEST_F(Thinking, AnalysisStartedAgainReportsOnlyDepthsSearched) {
    sendToChild(child, "analyze\n");
    ASSERT_TRUE(readChildUntil(child, "\n 5 ", ANSWER_MS)) << child.received;
    const size_t mark = child.received.size();
    sendToChild(child, "exclude d4b5\ninclude d4b5\n");
    ASSERT_TRUE(readChildUntil(child, ")\n", ANSWER_MS, mark)) << after(mark);
    const size_t answer = child.received.find(")\n", mark);
    const size_t lineStart = child.received.rfind('\n', answer) + 1;
    const int answered = thinkingLines(child.received.substr(lineStart)).at(0).depth;
    EXPECT_GE(answered, 5) << after(mark);
    ASSERT_TRUE(readThinkingTo(child, answered + 1, answer)) << after(mark);
    int parenthesised = 0;
    for (const Thought& t : thinkingLines(child.received.substr(lineStart))) {
        EXPECT_GE(t.depth, answered) << after(mark);
        parenthesised += t.variation.rfind("(", 0) == 0;
    }
    EXPECT_EQ(parenthesised, 1) << after(mark);
    sendToChild(child, "exit\nping 2\n");
    ASSERT_TRUE(readChildUntil(child, "pong 2\n", ANSWER_MS, mark)) << after(mark);
}

TEST_F(Thinking, AnalysisRunsUntilExit) {
    sendToChild(child, "analyze\n");
    ASSERT_TRUE(readChildUntil(child, "\n 4 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, ".\n");
    ASSERT_TRUE(readChildUntil(child, "stat01: ", ANSWER_MS)) << after(mark);
    sendToChild(child, "exit\nping 2\n");
    ASSERT_TRUE(readChildUntil(child, "pong 2\n", ANSWER_MS)) << after(mark);
    EXPECT_EQ(after(mark).find("move "), std::string::npos) << after(mark);
}

}  // namespace
