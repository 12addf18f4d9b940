// The UCI loop through the real executable: transcripts of whole sessions,
// and sessions in which lines arrive while the engine searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "child.h"

namespace {

const std::string startLines =
    "Brixa 4.03a by Varnhold.\n"
    "Random mode = false\n"
    "To be used with WinBoard or an UCI based GUI.\n"
    "feature done=0\n"
    "No file brixa.ini found.\n"
    "Hashtable of 8 MB used\n"
    "We will giveup if 1000 points behind.\n"
    "id name Brixa 4.03a\n"
    "id author Varnhold\n"
    "option name Hash type spin default 8 min 1 max 65535\n"
    "option name NalimovPath type string default tb\n"
    "option name Ponder type check default true\n"
    "option name OwnBook type check default true\n"
    "option name MultiPV type spin default 1 min 1 max 32\n"
    "option name Threads type spin default 1 min 1 max 64\n"
    "option name BookFile type string default wbbbook.bin\n"
    "option name Clear Hash type button\n"
    "option name Move Overhead type spin default 50 min 0 max 5000\n"
    "option name SyzygyPath type string default <empty>\n"
    "option name SyzygyProbeDepth type spin default 1 min 1 max 100\n"
    "option name Syzygy50MoveRule type check default true\n"
    "option name SyzygyProbeLimit type spin default 7 min 0 max 7\n"
    "option name UCI_LimitStrength type check default false\n"
    "option name UCI_Elo type spin default 1500 min 800 max 1870\n"
    "uciok\n";

// The engine's own move ends with its move number and the last info line.
// Pondering is on from the start, so a ponder move may follow.
std::string answer(const char* side, int move, const char* bestmove = "bestmove <UCIMOVE><PONDER>\n") {
    return "<INFO>info string Movenr: " + std::to_string(move) + " " + side + "\n<INFO>" + bestmove;
}

const char* const middlegameLine =
    "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9\n";

struct UciCase {
    const char* name;
    std::string input;
    std::string expected;
};
void PrintTo(const UciCase& c, std::ostream* os) { *os << c.name; }

// The first half-moves of a legal game of knight moves and pawn pushes, each
// after a blank.
std::string recordMoves(int plies) {
    std::string moves;
    for (const std::string& move : longGameMoves(plies)) moves += " " + move;
    return moves;
}

std::string longGame() {
    std::string moves;
    for (int i = 0; i < 100; i++) moves += " g1f3 g8f6 f3g1 f6g8";
    return "position startpos moves" + moves + "\n";
}

// Bxh5 wins the queen, Rxa4 the knight.
const char* const twoCapturesPosition = "setoption name OwnBook value false\nposition fen 6k1/8/8/7q/n7/8/4B3/R3K3 w - - 0 1\n";

const std::vector<UciCase>& cases() {
    static const std::vector<UciCase> all = {
        {"StartLines", "", ""},
        // After "uciok" the engine's remarks are UCI lines.
        {"HashOption", "setoption name Hash value 32\n", "info string Hashtable of 32 MB used\n"},
        {"OptionNamesInAnyCase", "setoption name hash value 16\nsetoption name Skill Level value 0\n",
         "info string Hashtable of 16 MB used\n"},
        // The range of "memory" and "ht": sizes of gigabytes are taken, and
        // one beyond half of the machine's memory is cut to that half.
        {"HashOfGigabytes", "setoption name Hash value 1024\n", "info string Hashtable of 1024 MB used\n"},
        {"HashBeyondAnyIntegerIsTheMaximum", "setoption name Hash value 99999999999999999999\n",
         "info string Hashtable of 65535 MB is more than half of this machine's memory.\n"
         "info string Hashtable of <N> MB used\n"},
        // A folder that is not there is said, in the UCI way.
        {"TablebaseDirectoryIsAnInfoString", "setoption name NalimovPath value nothere\n",
         "info string EGTB directory: nothere\ninfo string Tablebase folder (nothere) not found.\n"},
        {"EnPassantProblemIsAnInfoString", "position fen 4k3/8/8/8/8/8/8/4K3 w - e9 0 1\nisready\n",
         "info string Problem with epTargetSquare in fen string\nreadyok\n"},
        {"IsreadyAnswers", "isready\n", "readyok\n"},
        // "isready" only answers; the position stays. Here a1b1 is the one
        // legal move.
        {"IsreadyKeepsThePosition", "position fen 7k/8/8/8/8/p7/P7/K7 w - - 0 1\nisready\ngo depth 3\n",
         "readyok\n" + answer("(white)", 1, "bestmove a1b1<PONDER>\n")},
        {"UcinewgameStartsAGame", "position startpos moves e2e4\nucinewgame\ngo depth 2\n", answer("(white)", 1)},
        // The position is the GUI's: its own reply is not played into it.
        {"GoAgainSearchesThePositionAgain", "position startpos moves e2e4 e7e5 g1f3\ngo depth 4\ngo depth 4\ngo depth 4\n",
         answer("(black)", 2) + answer("(black)", 2) + answer("(black)", 2)},
        // A position line of any length is taken (the bound is far beyond
        // any game).
        {"PositionLineOfThousandsOfCharacters", "position startpos moves" + recordMoves(990) + "\ngo depth 1\n",
         answer("(white)", 496)},
        {"StopWhileIdlePrintsNothing", "stop\nstop\nucinewgame\n", ""},
        // The book is in play from the start: these search.
        {"DepthThreeEndsAtDepthThree", "setoption name OwnBook value false\nposition startpos moves e2e4 e7e5\ngo depth 3\n",
         "<INFO>info string Movenr: 2 (white)\ninfo depth 3 time <N> nodes <N><*>\nbestmove <UCIMOVE><PONDER>\n"},
        {"PonderMoveWhenPonderIsOn",
         "setoption name OwnBook value false\nsetoption name Ponder value true\nposition startpos moves e2e4 e7e5\n"
         "go depth 4\n",
         answer("(white)", 2, "bestmove <UCIMOVE> ponder <UCIMOVE>\n")},
        {"NoPonderMoveWhenPonderIsOff",
         "setoption name Ponder value true\nsetoption name Ponder value false\nposition startpos\ngo depth 4\n",
         answer("(white)", 1, "bestmove <UCIMOVE>\n")},
        // Pondering is on as the option announces, without a setoption.
        {"PonderMoveByDefault", "setoption name OwnBook value false\nposition startpos moves e2e4 e7e5\ngo depth 4\n",
         answer("(white)", 2, "bestmove <UCIMOVE> ponder <UCIMOVE>\n")},
        // The second search ends on the table's answer at the root, a line
        // of one move; the expected reply comes from the table after it.
        {"PonderMoveAfterATableAnswer",
         "setoption name OwnBook value false\nposition startpos moves e2e4 e7e5\ngo depth 5\ngo depth 3\n",
         answer("(white)", 2, "bestmove <UCIMOVE> ponder <UCIMOVE>\n") +
             "<INFO>info string Movenr: 2 (white)\ninfo depth 3 time <N> nodes <N><*> pv <UCIMOVE>\n"
             "bestmove <UCIMOVE> ponder <UCIMOVE>\n"},
        // A book move: the expected reply is the book's answer to it.
        {"PonderMoveAfterABookMove", "position startpos\ngo depth 3\n",
         "info depth 1 time <N> nodes 0 <*>\n" + answer("(white)", 1, "bestmove <UCIMOVE> ponder <UCIMOVE>\n")},
        {"GoBeforeAnyPosition", "go depth 2\n", answer("(white)", 1)},
        {"MatedPositionAnswersNullMove", "position fen 6k1/5ppp/8/8/8/8/5PPP/r5K1 w - - 0 1\ngo wtime 1000\n",
         "bestmove 0000\n"},
        {"StalematedPositionAnswersNullMove", "position fen k7/8/1Q6/8/8/8/8/7K b - - 0 1\ngo infinite\nstop\n",
         "bestmove 0000\n"},
        {"FiftyMoveDrawStillGetsAMove", "position fen 4k3/8/8/8/8/8/8/4K2R w K - 100 80\ngo depth 2\n",
         answer("(white)", 1)},
        {"PromotionInLowerCase", "position fen 8/4P1k1/8/8/8/8/8/4K3 w - - 0 1\ngo depth 2\n",
         "<INFO>info string Movenr: 1 (white)\ninfo depth 2 <*> pv e7e8q<*>\nbestmove e7e8q<PONDER>\n"},
        {"MateScoreInMoves", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 3\n",
         "<INFO>info string Movenr: 1 (white)\ninfo depth 3 <*> score mate 1 pv a1a8\nbestmove a1a8<PONDER>\n"},
        {"IllegalMoveKeepsThePositionBefore", "position startpos moves e2e4 e2e4 d2d4\ngo depth 1\n",
         "info string parsing uci move problem\n" + answer("(black)", 1)},
        {"UnparsableMoveKeepsThePositionBefore", "position startpos moves e2e4 zz d2d4\ngo depth 1\n",
         "info string parsing uci move problem\n" + answer("(black)", 1)},
        {"BadFenKeepsThePreviousPosition",
         "position startpos moves e2e4\nposition fen 8/8/8/8 w\ngo depth 1\n",
         "info string Error in fenstring: Invalid format in fen string\n" + answer("(black)", 1)},
        {"MovesWithNothingAfter", "position startpos moves\ngo depth 1\n", answer("(white)", 1)},
        {"HundredsOfPlies", longGame() + "go depth 1\n", answer("(white)", 201)},
        {"ZeroClock", "position startpos moves e2e4\ngo wtime 0 btime 0\n", answer("(black)", 1)},
        {"NegativeClock", "position startpos moves e2e4\ngo wtime -300 btime -300\n", answer("(black)", 1)},
        {"OwnClockOnly", "position startpos moves e2e4\ngo btime 3000\n", answer("(black)", 1)},
        {"Nodes", "position startpos moves e2e4\ngo nodes 3000\n", answer("(black)", 1)},
        {"BareGoAfterPonder", "position startpos\ngo ponder wtime 1000 btime 1000\nstop\ngo\n",
         "<INFO>bestmove <UCIMOVE><PONDER>\n" + answer("(white)", 1)},
        {"Mate", "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo mate 1\n",
         "<INFO>info string Movenr: 1 (white)\ninfo depth 1 <*> score mate 1 pv a1a8\nbestmove a1a8<PONDER>\n"},
        // A mate in no moves is none to look for: a searched move at once,
        // as with "go depth 1".
        // A level answers under the GUI's own depth and node limits; an
        // Elo beyond the range is clamped, and switched off it is full strength.
        {"LevelAtADepthLimit",
         "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 800\n" + std::string(middlegameLine) +
             "go depth 4\n",
         answer("(white)", 1)},
        {"LevelAtANodeLimit",
         "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 99999\n" +
             std::string(middlegameLine) + "go nodes 300\n",
         answer("(white)", 1)},
        {"LevelWithAClock",
         "setoption name UCI_Elo value 5\nsetoption name UCI_LimitStrength value true\n" +
             std::string(middlegameLine) + "go wtime 3000 btime 3000\n",
         answer("(white)", 1)},
        {"LevelSwitchedOff",
         "setoption name UCI_LimitStrength value true\nsetoption name UCI_LimitStrength value false\n" +
             std::string(middlegameLine) + "go depth 2\n",
         answer("(white)", 1)},
        {"MateZero", std::string(middlegameLine) + "go mate 0\n", answer("(white)", 1)},
        {"MateWithoutNumber", std::string(middlegameLine) + "go mate\n", answer("(white)", 1)},
        {"MateNegative", std::string(middlegameLine) + "go mate -3\n", answer("(white)", 1)},
        // Bxh5 wins the queen: left out of the moves to search, it is not
        // played; moves that are not legal are passed over, and with none
        // legal the whole list is searched. The next "go" has every move.
        {"SearchmovesRestrictTheRoot", std::string(twoCapturesPosition) + "go depth 3 searchmoves a1a4 e1d1\n",
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove a1a4<PONDER>\n"},
        {"SearchmovesPassOverIllegalMoves",
         std::string(twoCapturesPosition) + "go depth 3 searchmoves e2e5 a1a4 h7h8q wtime 60000\n",
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove a1a4<PONDER>\n"},
        {"SearchmovesWithNoneLegalSearchAll", std::string(twoCapturesPosition) + "go depth 3 searchmoves e2e5 b1b2\n",
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove e2h5<PONDER>\n"},
        {"SearchmovesLastOneGo",
         std::string(twoCapturesPosition) + "go depth 3 searchmoves a1a4\ngo depth 3\n",
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove a1a4<PONDER>\n"
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove e2h5<PONDER>\n"},
        // One move left to the root is searched to the depth asked for, as
        // is a position with one legal move under a depth limit; in play
        // without a limit that move is answered after the first iteration.
        {"OneSearchmoveSearchesToTheDepth",
         "setoption name OwnBook value false\nposition startpos\ngo depth 6 searchmoves b1c3\n",
         "<INFO>info string Movenr: 1 (white)\ninfo depth 6 time <N> nodes <N><*> pv b1c3<*>\nbestmove b1c3<PONDER>\n"},
        {"OneLegalMoveSearchesToTheDepth", "position fen 7k/8/8/8/8/p7/P7/K7 w - - 0 1\ngo depth 4\n",
         "<INFO>info string Movenr: 1 (white)\ninfo depth 4 time <N> nodes <N><*> pv a1b1<*>\nbestmove a1b1<PONDER>\n"},
        {"OneLegalMoveInPlayAnswersAtOnce", "position fen 7k/8/8/8/8/p7/P7/K7 w - - 0 1\ngo wtime 60000 btime 60000\n",
         "info depth 1 time <N> nodes <N><*> pv a1b1<*>\ninfo string Movenr: 1 (white)\n"
         "info depth 1 time <N> nodes <N><*> pv a1b1<*>\nbestmove a1b1<PONDER>\n"},
        // The internal book answers only with one of the moves.
        {"SearchmovesRestrictTheBook", "position startpos\ngo depth 2 searchmoves h2h3\n",
         "<INFO>info string Movenr: 1 (white)\n<INFO>bestmove h2h3<PONDER>\n"},
        {"MoveOverheadIsTaken", "setoption name Move Overhead value 1500\nsetoption name move overhead value 99999\n"
         "position startpos moves e2e4\ngo wtime 3000 btime 3000\n", answer("(black)", 1)},
        {"ClearHashIsAButton", "setoption name Clear Hash\nposition startpos\ngo depth 2\n", answer("(white)", 1)},
    };
    return all;
}

std::vector<std::string> brixa() { return commandFromEnvironment("BRIXA_CMD"); }

constexpr int STARTUP_MS = 20000;
constexpr int ANSWER_MS = 20000;
// Long enough to see that nothing comes by itself.
constexpr int QUIET_MS = 1000;

// Runs a session as a GUI does: after a "go" that ends by itself the next
// line waits for the "bestmove" (a line during the search would stop it,
// "quit" would end the program at once). The output and the exit code.
Transcript runSession(const std::string& input, const std::vector<std::pair<std::string, std::string>>& files = {}) {
    std::string directory = makeScratchDirectory();
    writeFile(directory + "/noRandomB.txt", "");
    for (const auto& file : files) {
        // A name ending in "/" is a folder.
        if (!file.first.empty() && file.first.back() == '/') std::filesystem::create_directory(directory + "/" + file.first);
        else writeFile(directory + "/" + file.first, file.second);
    }
    Child child = startChild(brixa(), directory);
    // Every "go" gets one "bestmove"; one that ends by itself is waited for.
    auto bestmoves = [&child] {
        size_t count = 0;
        for (size_t at = child.received.find("bestmove"); at != std::string::npos;
             at = child.received.find("bestmove", at + 1))
            if (child.received.find('\n', at) != std::string::npos) count++;
        return count;
    };
    size_t searches = 0;
    size_t from = 0;
    for (size_t end; (end = input.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string line = input.substr(from, end + 1 - from);
        sendToChild(child, line);
        if (line.rfind("go", 0) != 0) continue;
        searches++;
        if (line.find("infinite") != std::string::npos || line.find("ponder") != std::string::npos) continue;
        for (int waited = 0; bestmoves() < searches && waited < ANSWER_MS; waited += 100)
            readChildUntil(child, "\n", 100, child.received.size());
    }
    sendToChild(child, "quit\n");
    Transcript t;
    t.exitCode = finishChild(child, ANSWER_MS);
    t.output = child.received;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return t;
}

class Uci : public testing::TestWithParam<UciCase> {};

TEST_P(Uci, AnswersExactly) {
    const UciCase& c = GetParam();
    ASSERT_FALSE(brixa().empty()) << "BRIXA_CMD names the program under test";
    Transcript t = runSession("uci\n" + c.input);
    EXPECT_TRUE(matchesWithTimes(t.output, startLines + c.expected)) << t.output;
    EXPECT_EQ(t.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Uci, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<UciCase>& info) { return info.param.name; });

TEST(UciStart, UciInsideTheWinboardLoop) {
    Transcript t = runTranscript(brixa(), "xboard\nuci\nisready\nquit\n", {{"noRandomB.txt", ""}});
    EXPECT_NE(t.output.find("feature smp=1\nfeature myname=\"Brixa 4.03a\" variants=\"normal\" memory=1 exclude=1\nfeature egt=\"syzygy\"\nfeature option=\"Limit strength -check 0\"\nfeature option=\"Elo -spin 1500 800 1870\"\nfeature ping=1 setboard=1 analyze=1 done=1\nid name Brixa 4.03a\n"), std::string::npos)
        << t.output;
    EXPECT_NE(t.output.find("uciok\nreadyok\n"), std::string::npos) << t.output;
}

// The internal book answers the start position at once (no node searched);
// without the own book the engine searches it.
TEST(UciStart, OwnBookFalseKeepsTheBooksOut) {
    const std::string go = "isready\nposition startpos\ngo depth 2\n";
    Transcript withBook = runSession("uci\n" + go);
    // A slow build may take a millisecond even for the book move.
    EXPECT_TRUE(std::regex_search(withBook.output, std::regex("readyok\ninfo depth 1 time [0-9]+ nodes 0 ")))
        << withBook.output;
    Transcript without = runSession("uci\nsetoption name OwnBook value false\n" + go);
    EXPECT_EQ(without.output.find(" nodes 0 "), std::string::npos) << without.output;
    EXPECT_TRUE(matchesWithTimes(without.output, startLines + "readyok\n" + answer("(white)", 1))) << without.output;
}

// The moves of the session's "bestmove" lines, in order.
std::vector<std::string> bestMoves(const std::string& output) {
    std::vector<std::string> moves;
    std::regex best("bestmove ([a-h1-8qrbn0]+)");
    for (std::sregex_iterator i(output.begin(), output.end(), best), end; i != end; ++i) moves.push_back((*i)[1]);
    return moves;
}

// With several threads the book is played exactly as with one: twenty
// searches from the start position and after 1. e4, with new games between
// (each shuffles the book afresh), are all answered by the book (its line
// searched no node) with the moves one thread plays.
TEST(UciThreads, BookMovesAsWithOneThread) {
    constexpr int SEARCHES = 20;
    std::string searches;
    for (int i = 0; i < SEARCHES; i++) {
        if (i % 4 == 0) searches += "ucinewgame\n";
        searches += i % 2 == 0 ? "position startpos\n" : "position startpos moves e2e4\n";
        searches += "go movetime 1000\n";
    }
    Transcript one = runSession("uci\n" + searches);
    Transcript four = runSession("uci\nsetoption name Threads value 4\n" + searches);
    std::vector<std::string> expected = bestMoves(one.output);
    ASSERT_EQ(expected.size(), (size_t)SEARCHES) << one.output;
    EXPECT_EQ(bestMoves(four.output), expected) << four.output;
    std::regex bookLine("info depth 1 time [0-9]+ nodes 0 score cp -?[0-9]+ pv ([a-h1-8]+)\\n");
    std::vector<std::string> booked;
    for (std::sregex_iterator i(four.output.begin(), four.output.end(), bookLine), end; i != end; ++i)
        booked.push_back((*i)[1]);
    EXPECT_EQ(booked, expected) << four.output;
}

// A depth limit holds for every thread's result, and a node limit counts
// the nodes of all threads and stops them all: "go nodes 1" answers from
// the first iteration, as one thread does.
TEST(UciThreads, LimitsHoldForEveryThread) {
    struct Limit {
        const char* go;
        int deepest;
    };
    std::regex depths("info depth ([0-9]+) ");
    for (const char* threads : {"2", "8"}) {
        for (const Limit& limit : {Limit{"go depth 1\n", 1}, Limit{"go depth 2\n", 2}, Limit{"go depth 4\n", 4},
                                   Limit{"go nodes 1\n", 1}}) {
            SCOPED_TRACE(std::string(threads) + " threads, " + limit.go);
            Transcript t = runSession("uci\nsetoption name Threads value " + std::string(threads) + "\n" +
                                      middlegameLine + limit.go);
            int deepest = 0;
            for (std::sregex_iterator i(t.output.begin(), t.output.end(), depths), end; i != end; ++i)
                deepest = std::max(deepest, std::stoi((*i)[1]));
            EXPECT_EQ(deepest, limit.deepest) << t.output;
            EXPECT_TRUE(matchesWithTimes(t.output, startLines + answer("(white)", 1))) << t.output;
        }
    }
}

// Drawn positions are scored as draws (a score of 0 shows as -2 ... 2 early
// in a game): a king whose only flight square takes back its own last move
// is not mated, and the FEN's half-move count feeds the fifty-move rule.
TEST(UciScores, DrawsAreNoMatesAndNoLosses) {
    const char* const inputs[] = {
        "position fen 7k/6pp/8/8/2B5/8/6rq/1K3R2 w - - 0 1 moves c4d3 h8g8\ngo depth 4\n",
        "position fen 7k/8/8/7q/8/8/8/K7 w - - 99 80\ngo depth 4\n",
    };
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        Transcript t = runSession(std::string("uci\n") + input);
        size_t best = t.output.rfind("bestmove");
        ASSERT_NE(best, std::string::npos) << t.output;
        size_t info = t.output.rfind("info depth", best);
        ASSERT_NE(info, std::string::npos) << t.output;
        std::string last = t.output.substr(info, best - info);
        EXPECT_TRUE(std::regex_search(last, std::regex(" score cp -?[0-2] "))) << t.output;
    }
}

// Several lines: Bxh5 wins the queen, Rxa4 the knight (and loses the rook
// to the queen's check), everything else loses the knight's worth.
const char* const twoCaptures = "position fen 6k1/8/8/7q/n7/8/4B3/R3K3 w - - 0 1\n";

struct InfoLine {
    int depth;
    int rank;  // 0 without "multipv"
    int score;
    std::string firstMove;
};

std::vector<InfoLine> infoLines(const std::string& output) {
    std::vector<InfoLine> lines;
    std::regex info("info depth ([0-9]+)( multipv ([0-9]+))? time [^\n]* score cp (-?[0-9]+) pv ([a-h1-8qrbn]+)");
    for (std::sregex_iterator i(output.begin(), output.end(), info), end; i != end; ++i)
        lines.push_back({std::stoi((*i)[1]), (*i)[3].matched ? std::stoi((*i)[3]) : 0, std::stoi((*i)[4]), (*i)[5]});
    return lines;
}

TEST(UciMultiPv, ThreeLinesBestFirstAtEveryDepth) {
    Transcript t = runSession("uci\nsetoption name OwnBook value false\nsetoption name MultiPV value 3\n" +
                              std::string(twoCaptures) + "go depth 5\n");
    std::vector<InfoLine> lines = infoLines(t.output);
    // Per depth from 2 on: ranks 1, 2, 3, distinct moves, scores falling;
    // then the final repeat of line 1.
    ASSERT_EQ(lines.size(), 5u * 3u + 1u) << t.output;
    for (size_t i = 0; i + 1 < lines.size(); i += 3) {
        SCOPED_TRACE(lines[i].depth);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(lines[i + k].depth, lines[i].depth) << t.output;
            EXPECT_EQ(lines[i + k].rank, k + 1) << t.output;
        }
        EXPECT_GE(lines[i].score, lines[i + 1].score) << t.output;
        EXPECT_GE(lines[i + 1].score, lines[i + 2].score) << t.output;
        EXPECT_NE(lines[i].firstMove, lines[i + 1].firstMove) << t.output;
        EXPECT_NE(lines[i + 1].firstMove, lines[i + 2].firstMove) << t.output;
        EXPECT_NE(lines[i].firstMove, lines[i + 2].firstMove) << t.output;
    }
    const InfoLine* last = &lines[lines.size() - 4];
    EXPECT_EQ(last[0].firstMove, "e2h5") << t.output;
    EXPECT_EQ(last[1].firstMove, "a1a4") << t.output;
    EXPECT_GT(last[0].score - last[1].score, 400) << t.output;
    EXPECT_EQ(lines.back().rank, 1) << t.output;
    EXPECT_EQ(lines.back().firstMove, "e2h5") << t.output;
    EXPECT_NE(t.output.find("bestmove e2h5"), std::string::npos) << t.output;
}

// Several lines are analysis: a book position is searched and shown with
// its lines; MultiPV 1 plays the book's move again.
TEST(UciMultiPv, BookPositionIsSearched) {
    Transcript t = runSession("uci\nsetoption name MultiPV value 3\nposition startpos\ngo depth 3\n");
    std::vector<InfoLine> lines = infoLines(t.output);
    ASSERT_EQ(lines.size(), 3u * 3u + 1u) << t.output;
    EXPECT_EQ(lines[8].depth, 3) << t.output;
    EXPECT_EQ(lines[8].rank, 3) << t.output;
    EXPECT_EQ(t.output.find(" nodes 0 "), std::string::npos) << t.output;
    Transcript book = runSession("uci\nsetoption name MultiPV value 3\nsetoption name MultiPV value 1\n"
                                 "position startpos\ngo depth 3\n");
    EXPECT_TRUE(std::regex_search(book.output, std::regex("uciok\ninfo depth 1 time [0-9]+ nodes 0 ")))
        << book.output;
}

// MultiPV 1, and values below the range that are taken as 1, search and
// print exactly as without the option; a value above the range is the
// maximum, and a root with fewer moves gets one line per move.
TEST(UciMultiPv, OptionValues) {
    const std::string search = "setoption name OwnBook value false\n" + std::string(twoCaptures) + "go depth 4\n";
    Transcript plain = runSession("uci\n" + search);
    auto withoutTimes = [](const std::string& text) {
        return std::regex_replace(text, std::regex(" time [0-9]+ nodes ([0-9]+)( nps [0-9]+)?"), " nodes $1");
    };
    for (const char* value : {"1", "0", "-5"}) {
        SCOPED_TRACE(value);
        Transcript t = runSession("uci\nsetoption name MultiPV value " + std::string(value) + "\n" + search);
        EXPECT_EQ(withoutTimes(t.output), withoutTimes(plain.output));
        EXPECT_EQ(t.output.find("multipv"), std::string::npos) << t.output;
    }
    // The king in the corner has three moves.
    Transcript most = runSession("uci\nsetoption name multipv value 99999999999999999999\n"
                                 "position fen 7k/8/8/8/8/8/8/K7 w - - 0 1\ngo depth 3\n");
    std::vector<InfoLine> lines = infoLines(most.output);
    ASSERT_EQ(lines.size(), 3u * 3u + 1u) << most.output;
    EXPECT_EQ(lines[lines.size() - 2].rank, 3) << most.output;
}

class UciSession : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> command = brixa();
        ASSERT_FALSE(command.empty()) << "BRIXA_CMD names the program under test";
        directory = makeScratchDirectory();
        writeFile(directory + "/noRandomB.txt", "");
        child = startChild(command, directory);
        sendToChild(child, "uci\n");
        ASSERT_TRUE(readChildUntil(child, "uciok\n", STARTUP_MS)) << child.received;
    }
    void TearDown() override {
        sendToChild(child, "quit\n");
        EXPECT_EQ(finishChild(child, ANSWER_MS), 0);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    size_t bestmoves() const {
        size_t count = 0;
        for (size_t at = child.received.find("bestmove"); at != std::string::npos;
             at = child.received.find("bestmove", at + 1))
            count++;
        return count;
    }
    // The move of the first "bestmove" line after mark, read to its end.
    void readBestMove(size_t mark, std::string& move) {
        ASSERT_TRUE(readChildUntil(child, "bestmove ", ANSWER_MS, mark)) << child.received.substr(mark);
        size_t at = child.received.find("bestmove ", mark) + 9;
        ASSERT_TRUE(readChildUntil(child, "\n", ANSWER_MS, at));
        move = child.received.substr(at, child.received.find_first_of(" \n", at) - at);
    }
    // The time of the last info line before "bestmove".
    int lastInfoTime() const {
        size_t best = child.received.rfind("bestmove");
        size_t info = child.received.rfind("info depth", best);
        size_t time = child.received.find(" time ", info);
        return atoi(child.received.c_str() + time + 6);
    }

    std::string directory;
    Child child;
};

const char* const middlegame =
    "position fen r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9\n";

TEST_F(UciSession, InfiniteEndsOnlyWithStop) {
    sendToChild(child, std::string(middlegame) + "go infinite\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 3 ", ANSWER_MS)) << child.received;
    EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS)) << child.received;
    sendToChild(child, "stop\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
    sendToChild(child, "stop\nisready\n");
    ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS)) << child.received;
    EXPECT_EQ(bestmoves(), 1u) << child.received;
}

// A search over at once (the bare kings after the one legal move reach the
// deepest iteration at once): the answer waits for the GUI.
TEST_F(UciSession, InfiniteHoldsAnEarlyResultUntilStop) {
    sendToChild(child, "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1\ngo infinite\n");
    EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS)) << child.received;
    sendToChild(child, "isready\n");
    ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS)) << child.received;
    EXPECT_EQ(bestmoves(), 0u) << child.received;
    sendToChild(child, "stop\n");
    EXPECT_TRUE(readChildUntil(child, "bestmove h1g2", ANSWER_MS)) << child.received;
}

// An analysis of one move goes on until "stop", deeper than its first depth.
TEST_F(UciSession, InfiniteWithOneSearchmoveGoesOnUntilStop) {
    sendToChild(child, "setoption name OwnBook value false\nposition startpos\ngo infinite searchmoves b1c3\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 5 ", ANSWER_MS)) << child.received;
    EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS)) << child.received;
    sendToChild(child, "stop\n");
    EXPECT_TRUE(readChildUntil(child, "bestmove b1c3", ANSWER_MS)) << child.received;
}

// Lines that change nothing ("debug", "register", "uci", words no command
// knows) pass over an analysis, a ponder search and a result held for
// "stop"; the GUI's commands that change the game or the engine end them.
TEST_F(UciSession, OnlyStopAndCommandsThatChangeTheGameEndAnAnalysis) {
    const char* const idle = "debug on\ndebug off\nregister later\nuci\nxyzzy 3\n";
    const char* const searches[] = {"go infinite\n", "go ponder wtime 3600000 btime 3600000\n"};
    const char* const positions[] = {middlegame, "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1\n"};
    const char* const enders[] = {"stop\n", "ucinewgame\n", "position startpos\n", "setoption name MultiPV value 1\n"};
    size_t searched = 0;
    for (const char* go : searches)
        for (const char* position : positions)
            for (const char* ender : enders) {
                SCOPED_TRACE(std::string(go) + position + ender);
                size_t mark = child.received.size();
                sendToChild(child, std::string(position) + go);
                searched++;
                sendToChild(child, idle);
                EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS, mark)) << child.received.substr(mark);
                sendToChild(child, ender);
                ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS, mark)) << child.received.substr(mark);
                sendToChild(child, "isready\n");
                ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, mark)) << child.received.substr(mark);
                EXPECT_EQ(bestmoves(), searched) << child.received.substr(mark);
                EXPECT_EQ(child.received.find("id name", mark), std::string::npos) << child.received.substr(mark);
            }
}

TEST_F(UciSession, IsreadyDuringTheSearchIsAnsweredAndTheSearchGoesOn) {
    sendToChild(child, std::string(middlegame) + "go infinite\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 3 ", ANSWER_MS)) << child.received;
    size_t mark = child.received.size();
    sendToChild(child, "isready\n");
    ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, mark)) << child.received;
    // Still searching: more thinking comes, and no move.
    EXPECT_TRUE(readChildUntil(child, "info depth", ANSWER_MS, child.received.size())) << child.received;
    EXPECT_EQ(bestmoves(), 0u) << child.received;
    sendToChild(child, "stop\n");
    EXPECT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
}

TEST_F(UciSession, PonderhitTurnsThePonderSearchIntoATimedOne) {
    sendToChild(child, "setoption name Ponder value true\n" + std::string(middlegame) +
                           "go ponder wtime 3000 btime 3000\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 3 ", ANSWER_MS)) << child.received;
    EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS)) << child.received;
    sendToChild(child, "ponderhit\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
    EXPECT_TRUE(readChildUntil(child, "\n", ANSWER_MS, child.received.rfind("bestmove"))) << child.received;
    EXPECT_TRUE(matchesWithTimes(child.received.substr(child.received.rfind("bestmove")),
                                 "bestmove <UCIMOVE> ponder <UCIMOVE>\n"))
        << child.received;
}

TEST_F(UciSession, MoveTimeIsUsed) {
    sendToChild(child, std::string(middlegame) + "go movetime 500\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
    // The engine's own clock: about half a second, not more.
    EXPECT_GE(lastInfoTime(), 400) << child.received;
    EXPECT_LE(lastInfoTime(), 500) << child.received;
}

// "ponder" and "infinite" count wherever they stand in the go line: no
// move before the GUI's "stop".
TEST_F(UciSession, PonderAndInfiniteAreWordsAnywhere) {
    for (const char* go : {"go wtime 5000 btime 5000 ponder\n", "go depth 3 infinite\n", "go  infinite\n"}) {
        size_t before = bestmoves();
        sendToChild(child, std::string(middlegame) + go);
        EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS, child.received.size())) << go << child.received;
        sendToChild(child, "stop\n");
        EXPECT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS, child.received.size())) << go << child.received;
        sendToChild(child, "isready\n");
        ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, child.received.size())) << child.received;
        EXPECT_EQ(bestmoves(), before + 1) << go << child.received;
    }
}

// Short clocks: a searched move (an info line of depth 1 or more) within
// the clock, by the engine's own reckoning.
TEST_F(UciSession, ShortClocksGiveASearchedMoveInTime) {
    struct ShortClock {
        const char* go;
        int clockMs;
    };
    for (const ShortClock c : {ShortClock{"go wtime 1000 btime 1000 winc 10 binc 10\n", 1000},
                               ShortClock{"go wtime 300\n", 300}, ShortClock{"go movestogo 1 wtime 5000\n", 5000},
                               ShortClock{"go wtime 1000 btime 1000 winc 2000 binc 2000\n", 1000}}) {
        size_t mark = child.received.size();
        sendToChild(child, std::string(middlegame) + c.go);
        ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS, mark)) << c.go << child.received;
        ASSERT_TRUE(readChildUntil(child, "\n", ANSWER_MS, child.received.rfind("bestmove"))) << child.received;
        EXPECT_LT(lastInfoTime(), c.clockMs) << c.go << child.received;
        EXPECT_TRUE(matchesWithTimes(child.received.substr(child.received.rfind("bestmove")), "bestmove <UCIMOVE><PONDER>\n"))
            << c.go << child.received;
        EXPECT_NE(child.received.find("info depth ", mark), std::string::npos) << c.go << child.received;
        EXPECT_EQ(child.received.find("info depth 0 ", mark), std::string::npos) << c.go << child.received;
    }
}

// A blank line is no command: it ends neither an analysis, nor a ponder
// search, nor a search to a depth it will not reach soon.
TEST_F(UciSession, BlankLineEndsNoSearch) {
    for (const char* go : {"go infinite\n", "go ponder wtime 3600000 btime 3600000\n", "go depth 99\n"}) {
        size_t mark = child.received.size();
        sendToChild(child, std::string(middlegame) + go);
        // After the first search the table answers the depths it reached.
        ASSERT_TRUE(readChildUntil(child, "info depth ", ANSWER_MS, mark)) << go << child.received;
        sendToChild(child, "\n \n\r\n");
        EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS, mark)) << go << child.received.substr(mark);
        sendToChild(child, "stop\n");
        ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS, mark)) << go << child.received.substr(mark);
        ASSERT_TRUE(readChildUntil(child, "\n", ANSWER_MS, child.received.rfind("bestmove")));
    }
    EXPECT_EQ(bestmoves(), 3u) << child.received;
}

// After "ponderhit" the search runs on the clock (here more than a minute);
// "stop" ends it at once.
TEST_F(UciSession, StopAfterPonderhitStops) {
    sendToChild(child, "setoption name Ponder value true\n" + std::string(middlegame) +
                           "go ponder wtime 3600000 btime 3600000\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 3 ", ANSWER_MS)) << child.received;
    sendToChild(child, "ponderhit\n");
    EXPECT_FALSE(readChildUntil(child, "bestmove", QUIET_MS)) << child.received;
    sendToChild(child, "stop\n");
    EXPECT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
}

// A stop during a later line's search keeps the best line of the last
// whole iteration: the move is the queen's capture.
TEST_F(UciSession, StopDuringSeveralLinesPlaysTheBestLine) {
    sendToChild(child, "setoption name OwnBook value false\nsetoption name MultiPV value 32\n" +
                           std::string(twoCaptures) + "go infinite\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 4 multipv 3 ", ANSWER_MS)) << child.received;
    sendToChild(child, "stop\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
    EXPECT_TRUE(readChildUntil(child, "bestmove e2h5", ANSWER_MS)) << child.received;
    EXPECT_NE(child.received.find("multipv 1 "), std::string::npos) << child.received;
}

TEST_F(UciSession, QuitDuringTheSearchEndsAtOnce) {
    sendToChild(child, std::string(middlegame) + "go infinite\n");
    ASSERT_TRUE(readChildUntil(child, "info depth 3 ", ANSWER_MS)) << child.received;
    // TearDown sends quit and expects exit code 0 without a move.
}

// A whole game as a careful GUI plays it: "position" with every move so
// far, then "isready" and its answer, then "go". The engine plays both sides;
// Stockfish lists the legal moves of each position and referees.
const char* const referee = "/usr/games/stockfish";
constexpr int GAME_PLIES = 120;
// Enough plies for every thread count to search a few times in each way.
constexpr int THREADS_GAME_PLIES = 24;

class Referee {
public:
    Referee() : child(startChild({referee}, std::filesystem::temp_directory_path().string())) {
        sendToChild(child, "uci\n");
    }
    ~Referee() {
        sendToChild(child, "quit\n");
        finishChild(child, ANSWER_MS);
    }
    // The legal moves after the moves from the start position.
    std::set<std::string> legalMoves(const std::string& moves) {
        size_t mark = child.received.size();
        sendToChild(child, "position startpos moves" + moves + "\ngo perft 1\n");
        std::set<std::string> legal;
        if (!readChildUntil(child, "Nodes searched", ANSWER_MS, mark) ||
            !readChildUntil(child, "\n", ANSWER_MS, child.received.find("Nodes searched", mark)))
            return legal;
        static const std::regex line("([a-h][1-8][a-h][1-8][qrbn]?): 1");
        std::string answer = child.received.substr(mark);
        for (std::sregex_iterator m(answer.begin(), answer.end(), line), end; m != end; ++m) legal.insert((*m)[1]);
        return legal;
    }

private:
    Child child;
};

TEST_F(UciSession, GameWithIsreadyBeforeEveryGoPlaysOnlyLegalMoves) {
    if (!std::filesystem::exists(referee)) GTEST_SKIP() << referee << " is not installed";
    Referee judge;
    sendToChild(child, "ucinewgame\n");
    std::string moves;
    int plies = 0;
    for (; plies < GAME_PLIES; plies++) {
        std::set<std::string> legal = judge.legalMoves(moves);
        if (legal.empty()) break;
        size_t mark = child.received.size();
        sendToChild(child, "position startpos" + (moves.empty() ? "" : " moves" + moves) + "\nisready\n");
        ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, mark)) << child.received.substr(mark);
        mark = child.received.size();
        sendToChild(child, "go wtime 3000 btime 3000\n");
        std::string move;
        ASSERT_NO_FATAL_FAILURE(readBestMove(mark, move));
        ASSERT_EQ(legal.count(move), 1u) << "ply " << plies + 1 << ": " << move << " after" << moves;
        moves += " " + move;
    }
    EXPECT_GT(plies, 20) << moves;
}

// The GUI changes the thread count between the searches of one game, with
// isready at any time and an analysis stopped now and then; every move is
// legal.
TEST_F(UciSession, ThreadsChangeBetweenTheSearchesOfAGame) {
    if (!std::filesystem::exists(referee)) GTEST_SKIP() << referee << " is not installed";
    Referee judge;
    sendToChild(child, "setoption name OwnBook value false\nucinewgame\n");
    const char* const threads[] = {"2", "4", "1", "3"};
    std::string moves;
    for (int plies = 0; plies < THREADS_GAME_PLIES; plies++) {
        std::set<std::string> legal = judge.legalMoves(moves);
        if (legal.empty()) break;
        size_t mark = child.received.size();
        sendToChild(child, "setoption name Threads value " + std::string(threads[plies % 4]) + "\nposition startpos" +
                               (moves.empty() ? "" : " moves" + moves) + "\nisready\n");
        ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, mark)) << child.received.substr(mark);
        mark = child.received.size();
        if (plies % 3 == 2) {
            sendToChild(child, "go infinite\n");
            // The table may answer the first depths in one line.
            ASSERT_TRUE(readChildUntil(child, "info depth ", ANSWER_MS, mark)) << child.received.substr(mark);
            sendToChild(child, "isready\n");
            ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS, mark)) << child.received.substr(mark);
            sendToChild(child, "stop\n");
        } else {
            sendToChild(child, "go wtime 2000 btime 2000 winc 20 binc 20\n");
        }
        std::string move;
        ASSERT_NO_FATAL_FAILURE(readBestMove(mark, move));
        ASSERT_EQ(legal.count(move), 1u) << "ply " << plies + 1 << ": " << move << " after" << moves;
        moves += " " + move;
    }
}

}  // namespace

namespace {

// A game longer than the game record (1000 half-moves) in one position line:
// the engine searches its last position and answers a legal move for White.
TEST_F(UciSession, MovesLegallyAfter1200HalfMoves) {
    std::string line = "position startpos moves";
    for (const std::string& move : longGameMoves(1200)) line += " " + move;
    size_t mark = child.received.size();
    sendToChild(child, line + "\ngo depth 3\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove ", ANSWER_MS, mark)) << child.received.substr(mark);
    ASSERT_TRUE(readChildUntil(child, "\n", ANSWER_MS, child.received.find("bestmove ", mark)));
    std::string tail = child.received.substr(mark);
    EXPECT_NE(tail.find("info string Movenr: 601 (white)\n"), std::string::npos) << tail;
    std::string move = tail.substr(tail.find("bestmove ") + 9, 4);
    EXPECT_NE(std::string(longGameLegalAfter1200).find(" " + move + " "), std::string::npos) << tail;
}

}  // namespace

namespace {

// A Polyglot book by hand: 16 bytes an entry, highest byte first.
std::string polyglotEntry(uint64_t key, int from, int to, int weight) {
    std::string entry;
    for (int i = 7; i >= 0; i--) entry += (char)(key >> (8 * i));
    const int move = to | from << 6;
    entry += (char)(move >> 8);
    entry += (char)move;
    entry += (char)(weight >> 8);
    entry += (char)weight;
    entry += std::string(4, '\0');
    return entry;
}

// The start position's key in the format's own hashing.
constexpr uint64_t POLYGLOT_START_KEY = 0x463b96181691fc9cULL;
constexpr int A2 = 8, B2 = 9, G2 = 14, B3 = 17, G3 = 22, A3 = 16;

TEST(UciBooks, PolyglotBookFile) {
    const std::string book = polyglotEntry(POLYGLOT_START_KEY, B2, B3, 5) + polyglotEntry(POLYGLOT_START_KEY, G2, G3, 9) +
                             polyglotEntry(POLYGLOT_START_KEY, A2, A3, 0);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"pg.bin", book},
        {"cut.bin", book.substr(0, 40)},
        {"unsorted.bin", polyglotEntry(POLYGLOT_START_KEY + 1, G2, G3, 9) + book},
        {"badmove.bin", book + polyglotEntry(POLYGLOT_START_KEY + 1, G2, G2, 9)},
        {"zeros.bin", std::string(48, '\0')},
        {"folder.bin/", ""}};
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        // Without random play the heaviest move.
        {"setoption name BookFile value pg.bin\nposition startpos\ngo depth 5\n",
         "info string External opening book (pg.bin) used.\n"
         "<INFO>info string Movenr: 1 (white) from external book\n<INFO>bestmove g2g3<PONDER>\n"},
        {"setoption name BookFile value pg.bin\nposition startpos\ngo depth 5 searchmoves b2b3 a2a3\n",
         "info string External opening book (pg.bin) used.\n"
         "<INFO>info string Movenr: 1 (white) from external book\n<INFO>bestmove b2b3<PONDER>\n"},
        // Out of the book the engine searches.
        {"setoption name BookFile value pg.bin\nsetoption name OwnBook value false\nposition startpos moves e2e4\ngo depth 2\n",
         "info string External opening book (pg.bin) used.\n<INFO>info string Movenr: 1 (black)\n<INFO>bestmove <UCIMOVE><PONDER>\n"},
        {"setoption name BookFile value cut.bin\n",
         "info string External opening book (cut.bin) is no book: its size is no multiple of 16.\n"},
        {"setoption name BookFile value unsorted.bin\n",
         "info string External opening book (unsorted.bin) is no book: its keys are out of order.\n"},
        {"setoption name BookFile value badmove.bin\n",
         "info string External opening book (badmove.bin) is no book: entry 4 has the move code 0x038e, which is no "
         "move.\n"},
        {"setoption name BookFile value zeros.bin\n",
         "info string External opening book (zeros.bin) is no book: it holds no move.\n"},
        {"setoption name BookFile value folder.bin\n",
         "info string External opening book (folder.bin) is no book: it is no regular file.\n"},
        // A name without a file is said; no name is no book.
        {"setoption name BookFile value nothere.bin\nsetoption name BookFile value\n",
         "info string External opening book (nothere.bin) not found.\n"},
        // The book is read when it is named, before "readyok".
        {"setoption name BookFile value pg.bin\nisready\n",
         "info string External opening book (pg.bin) used.\nreadyok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Transcript t = runSession(std::string("uci\n") + c.input, files);
        EXPECT_TRUE(matchesWithTimes(t.output, startLines + c.expected)) << t.output;
    }
}

// A level with several lines plays one of them, not always the best: the
// last line before "bestmove" is the line it plays, with the depth and
// score that line had among the lines reported.
TEST(UciLevel, LastLineIsThePlayedLineWithItsOwnScore) {
    for (const char* elo : {"900", "1000", "1500"}) {
        SCOPED_TRACE(elo);
        Transcript t = runSession(std::string("uci\nsetoption name UCI_LimitStrength value true\n") +
                                  "setoption name UCI_Elo value " + elo +
                                  "\nsetoption name MultiPV value 3\nsetoption name OwnBook value false\n" +
                                  middlegameLine + "go depth 6\n");
        const size_t best = t.output.rfind("bestmove ");
        const size_t number = t.output.rfind("info string Movenr");
        ASSERT_NE(best, std::string::npos) << t.output;
        ASSERT_NE(number, std::string::npos) << t.output;
        const size_t lastStart = t.output.rfind("info depth", best);
        const std::string last = t.output.substr(lastStart, best - lastStart);
        const std::string played = t.output.substr(best + 9, t.output.find_first_of(" \n", best + 9) - best - 9);
        int depth = 0, rank = 0;
        ASSERT_EQ(sscanf(last.c_str(), "info depth %d multipv %d", &depth, &rank), 2) << last;
        const size_t pv = last.find(" pv ");
        ASSERT_NE(pv, std::string::npos) << last;
        EXPECT_EQ(last.substr(pv + 4, played.size()), played) << t.output;
        const std::string score = last.substr(last.find(" score "), pv - last.find(" score "));
        // The same move's line of the same depth, as the iteration reported it.
        bool found = false;
        const std::string depthText = "info depth " + std::to_string(depth) + " multipv ";
        for (size_t at = t.output.find(depthText); at < number; at = t.output.find(depthText, at + 1)) {
            const std::string line = t.output.substr(at, t.output.find('\n', at) - at);
            const size_t linePv = line.find(" pv ");
            if (linePv == std::string::npos) continue;
            const std::string moves = line.substr(linePv + 4);
            if (moves != played && moves.rfind(played + " ", 0) != 0) continue;
            found = true;
            EXPECT_EQ(line.substr(line.find(" score "), linePv - line.find(" score ")), score) << t.output;
        }
        EXPECT_TRUE(found) << t.output;
    }
}

// The book is read once, when it is named: what the first search plays
// comes from memory, whatever the file holds by then.
TEST_F(UciSession, BookIsReadWhenNamedNotInTheSearch) {
    const std::string heavyG3 = polyglotEntry(POLYGLOT_START_KEY, B2, B3, 5) + polyglotEntry(POLYGLOT_START_KEY, G2, G3, 9);
    const std::string heavyB3 = polyglotEntry(POLYGLOT_START_KEY, B2, B3, 9) + polyglotEntry(POLYGLOT_START_KEY, G2, G3, 5);
    writeFile(directory + "/pg.bin", heavyG3);
    sendToChild(child, "setoption name BookFile value pg.bin\nisready\n");
    ASSERT_TRUE(readChildUntil(child, "readyok\n", ANSWER_MS)) << child.received;
    EXPECT_NE(child.received.find("info string External opening book (pg.bin) used.\nreadyok\n"), std::string::npos)
        << child.received;
    writeFile(directory + "/pg.bin", heavyB3);
    size_t mark = child.received.size();
    sendToChild(child, "position startpos\ngo depth 5\n");
    std::string move;
    readBestMove(mark, move);
    EXPECT_EQ(move, "g2g3") << child.received.substr(mark);
    // Gone from the folder, the book still answers the next game.
    std::filesystem::remove(directory + "/pg.bin");
    mark = child.received.size();
    sendToChild(child, "ucinewgame\nposition startpos\ngo depth 5\n");
    readBestMove(mark, move);
    EXPECT_EQ(move, "g2g3") << child.received.substr(mark);
}

// The nodes of the last info line before the last "bestmove".
long long lastNodes(const std::string& output) {
    size_t best = output.rfind("bestmove");
    size_t info = output.rfind("info depth", best);
    size_t nodes = output.find(" nodes ", info);
    return nodes == std::string::npos ? -1 : atoll(output.c_str() + nodes + 7);
}

// After "Clear Hash" a fixed-depth search counts the nodes a freshly started
// engine counts; without it the table and the move ordering of the searches
// before change the count.
TEST(UciClearHash, SearchAfterItIsAFreshOne) {
    const std::string setup = "setoption name OwnBook value false\n";
    const std::string search = std::string(middlegame) + "go depth 6\n";
    const std::string before = "position startpos moves d2d4 d7d5\ngo depth 6\n" + search;
    Transcript fresh = runSession("uci\n" + setup + search);
    Transcript cleared = runSession("uci\n" + setup + before + "setoption name Clear Hash\n" + search);
    Transcript kept = runSession("uci\n" + setup + before + search);
    ASSERT_GT(lastNodes(fresh.output), 0) << fresh.output;
    EXPECT_EQ(lastNodes(cleared.output), lastNodes(fresh.output)) << cleared.output;
    EXPECT_NE(lastNodes(kept.output), lastNodes(fresh.output)) << kept.output;
}

// Every answer reaches the GUI 200 ms late through a wrapper. With a
// Move Overhead of 500 ms, a move time of one second still sees the move
// within the second.
TEST(UciClock, MoveOverheadCoversASlowPipe) {
    std::vector<std::string> command = {"python3", BRIXA_PROTOCOL_DATA "/delay_pipe.py", "200"};
    for (const std::string& word : brixa()) command.push_back(word);
    std::string directory = makeScratchDirectory();
    writeFile(directory + "/noRandomB.txt", "");
    Child child = startChild(command, directory);
    sendToChild(child, "uci\nsetoption name Move Overhead value 500\nsetoption name OwnBook value false\n"
                       "isready\n");
    ASSERT_TRUE(readChildUntil(child, "readyok\n", STARTUP_MS)) << child.received;
    sendToChild(child, middlegame);
    const auto sent = std::chrono::steady_clock::now();
    sendToChild(child, "go movetime 1000\n");
    ASSERT_TRUE(readChildUntil(child, "bestmove", ANSWER_MS)) << child.received;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(ms, 1000) << child.received;
    sendToChild(child, "quit\n");
    EXPECT_EQ(finishChild(child, ANSWER_MS), 0);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace
