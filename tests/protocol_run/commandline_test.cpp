// The commands on the command line: the bench, the test-suite runner and
// the annotation of games.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "child.h"

namespace {

std::vector<std::string> brixaWith(std::initializer_list<std::string> arguments) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    command.insert(command.end(), arguments);
    return command;
}

std::string lastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(CommandLine, BenchEndsWithTheSameNodeCountEveryRun) {
    ASSERT_FALSE(commandFromEnvironment("BRIXA_CMD").empty()) << "BRIXA_CMD names the program under test";
    Transcript first = runTranscript(brixaWith({"bench", "3"}), "");
    Transcript second = runTranscript(brixaWith({"bench", "3"}), "");
    EXPECT_EQ(first.exitCode, 0);
    std::string count = lastLine(first.output);
    ASSERT_FALSE(count.empty());
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    EXPECT_NE(first.output.find("Nodes: " + count + "\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Nodes per second: "), std::string::npos) << first.output;
    EXPECT_EQ(lastLine(second.output), count);
}

// One thread is the default; more threads search the same positions and
// report their nodes in the same form.
TEST(CommandLine, BenchTakesAThreadCount) {
    const std::string oneThread = lastLine(runTranscript(brixaWith({"bench", "3"}), "").output);
    Transcript one = runTranscript(brixaWith({"bench", "3", "1"}), "");
    EXPECT_EQ(lastLine(one.output), oneThread);
    Transcript two = runTranscript(brixaWith({"bench", "3", "2"}), "");
    EXPECT_EQ(two.exitCode, 0);
    const std::string count = lastLine(two.output);
    ASSERT_FALSE(count.empty());
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    EXPECT_NE(two.output.find("Position 30: "), std::string::npos) << two.output;
}

TEST(CommandLine, BadArgumentsGetTheUsage) {
    for (auto arguments : {std::vector<std::string>{"bench", "0"}, {"bench", "x"}, {"bench", "3", "0"},
                           {"bench", "3", "65"}, {"bench", "3", "2x"}, {"bench", "3", "2", "1"}, {"testsuite", "f.epd"},
                           {"testsuite", "f.epd", "-1"}, {"annotate"}, {"annotate", "g.pgn", "0"},
                           {"annotate", "g.pgn", "x"}, {"annotate", "g.pgn", "1", "2"}, {"annotate", "g.pgn", "-o"},
                           {"annotate", "g.pgn", "-graph"}}) {
        std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
        command.insert(command.end(), arguments.begin(), arguments.end());
        Transcript t = runTranscript(command, "");
        EXPECT_EQ(t.exitCode, 2) << arguments[0];
        EXPECT_EQ(t.output, "");
    }
}

TEST(CommandLine, TestSuiteCountsTheKeyMovesFound) {
    std::string directory = makeScratchDirectory();
    // A mate in one that is found, and a key move that is no good.
    writeFile(directory + "/suite.epd",
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8; id \"mate\";\n"
              "\n"
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm h3; id \"wrong\";\n");
    Transcript t = runTranscript(brixaWith({"testsuite", directory + "/suite.epd", "0.2"}), "");
    EXPECT_EQ(t.exitCode, 0);
    EXPECT_TRUE(matchesWithTimes(t.output, "Hashtable of 64 MB used\n"
                                           "  1 found     Rd8      32766 <*> s\n"
                                           "  2 not found Rd8      32766 <*> s\n"
                                           "1 of 2 found\n"))
        << t.output;
    Transcript missing = runTranscript(brixaWith({"testsuite", directory + "/none.epd", "1"}), "");
    EXPECT_EQ(missing.exitCode, 1);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// A file without a game gets a message and exit code 2, and nothing on
// standard output, where the annotated games would go. (Moves without tags
// are a game; prose is none.)
TEST(CommandLine, AnnotateRefusesFilesWithoutGames) {
    std::string directory = makeScratchDirectory();
    const std::pair<const char*, std::string> files[] = {
        {"empty.pgn", ""}, {"blank.pgn", "\n  \r\n\t\n"}, {"text.pgn", "Games of the club evening\n"},
        {"binary.pgn", std::string("\x7f" "ELF\x02\x01\0\0\xff\xfe", 11)}};
    for (const auto& [name, contents] : files) {
        writeFile(directory + "/" + name, contents);
        Transcript t = runTranscript(brixaWith({"annotate", directory + "/" + name, "0.1"}), "");
        EXPECT_EQ(t.exitCode, 2) << name;
        EXPECT_EQ(t.output, "") << name;
    }
    Transcript missing = runTranscript(brixaWith({"annotate", directory + "/none.pgn"}), "");
    EXPECT_EQ(missing.exitCode, 2);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace
