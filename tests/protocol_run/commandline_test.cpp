// The commands on the command line: the bench, perft, the test-suite runner
// and the annotation of games.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "child.h"

namespace {

// When BRIXA_CMD is unset, the arguments alone make up the command, so tests check the variable
// before relying on this.
std::vector<std::string> brixaWith(std::initializer_list<std::string> arguments) {
    std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
    command.insert(command.end(), arguments);
    return command;
}

// For "a\nb\n\n", end is 2 (the 'b') and start is the newline at 1, so the result is substr(2, 1)
// = "b"; text that is empty or only newlines gives "", and with no earlier newline the line starts
// at 0.
std::string lastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// Bench depth 3 is run twice: the bare node count on the last line must also follow "Nodes: ", and
// the second run must end with the same count, which only a repeatable search gives.
TEST(CommandLine, BenchEndsWithTheSameNodeCountEveryRun) {
    // Without this check, brixaWith would try to start the word "bench" as the program.
    ASSERT_FALSE(commandFromEnvironment("BRIXA_CMD").empty()) << "BRIXA_CMD names the program under test";
    Transcript first = runTranscript(brixaWith({"bench", "3"}), "");
    Transcript second = runTranscript(brixaWith({"bench", "3"}), "");
    EXPECT_EQ(first.exitCode, 0);
    std::string count = lastLine(first.output);
    ASSERT_FALSE(count.empty());
    // npos here means the last line holds only digits.
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    EXPECT_NE(first.output.find("Nodes: " + count + "\n"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Nodes per second: "), std::string::npos) << first.output;
    EXPECT_EQ(lastLine(second.output), count);
}

// One thread is the default; more threads search the same positions and
// report their nodes in the same form.
TEST(CommandLine, BenchTakesAThreadCount) {
    // The run without a thread argument is the baseline that an explicit thread count of 1 must
    // reproduce.
    const std::string oneThread = lastLine(runTranscript(brixaWith({"bench", "3"}), "").output);
    Transcript one = runTranscript(brixaWith({"bench", "3", "1"}), "");
    EXPECT_EQ(lastLine(one.output), oneThread);
    Transcript two = runTranscript(brixaWith({"bench", "3", "2"}), "");
    EXPECT_EQ(two.exitCode, 0);
    const std::string count = lastLine(two.output);
    ASSERT_FALSE(count.empty());
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    // The two-thread run still reports position 30, so it searches as many positions as the
    // one-thread run prints.
    EXPECT_NE(two.output.find("Position 30: "), std::string::npos) << two.output;
}

// Each list is malformed by a zero, non-numeric, negative or out-of-range number, a missing
// required word or file, an unknown option or an extra word; each must exit with code 2 and leave
// standard output empty, with standard error not captured.
TEST(CommandLine, BadArgumentsGetTheUsage) {
    for (auto arguments : {std::vector<std::string>{"bench", "0"}, {"bench", "x"}, {"bench", "3", "0"},
                           {"bench", "3", "65"}, {"bench", "3", "2x"}, {"bench", "3", "2", "1"}, {"testsuite", "f.epd"},
                           {"testsuite", "f.epd", "-1"}, {"annotate"}, {"annotate", "g.pgn", "0"},
                           {"annotate", "g.pgn", "x"}, {"annotate", "g.pgn", "1", "2"}, {"annotate", "g.pgn", "-o"},
                           {"annotate", "g.pgn", "-graph"}, {"makebook"}, {"makebook", "-plies", "0", "g.pgn"},
                           {"makebook", "-x", "g.pgn"}, {"tbgen", "tb"}, {"tbgen", "tb", "kqqkqq"},
                           {"tbcompress", "in"}, {"tbcheck", "tb"}, {"--help", "x"}, {"--version", "x"},
                           {"nosuchcommand"}, {"-x"}}) {
        // The same as brixaWith, for an argument list held in a vector.
        std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
        command.insert(command.end(), arguments.begin(), arguments.end());
        Transcript t = runTranscript(command, "");
        EXPECT_EQ(t.exitCode, 2) << arguments[0];
        EXPECT_EQ(t.output, "");
    }
}

// Help and version go to standard output with exit code 0; the help names
// every face and command.
TEST(CommandLine, HelpAndVersion) {
    // Each of the three spellings of help must mention every command and --version.
    for (const char* word : {"--help", "-h", "help"}) {
        Transcript t = runTranscript(brixaWith({word}), "");
        EXPECT_EQ(t.exitCode, 0) << word;
        for (const char* command : {"xboard", "uci", "bench", "perft", "testsuite", "annotate", "makebook", "tbgen",
                                    "tbcompress", "tbcheck", "--version"})
            EXPECT_NE(t.output.find(command), std::string::npos) << word << " " << command;
    }
    Transcript version = runTranscript(brixaWith({"--version"}), "");
    EXPECT_EQ(version.output, "Brixa 4.03a\n");
    EXPECT_EQ(version.exitCode, 0);
}

// The book and tablebase tools refuse to report success for nothing: no
// game, no table.
TEST(CommandLine, ToolsSayWhenThereIsNothingToWorkOn) {
    // The program runs in a scratch directory of its own, so every file path it is given here is
    // absolute.
    std::string directory = makeScratchDirectory();
    writeFile(directory + "/empty.pgn", "");
    writeFile(directory + "/one.pgn", "[Event \"a\"]\n\n1. e4 e5 *\n");
    // A PGN file with no game exits with 1 and prints nothing.
    Transcript empty = runTranscript(brixaWith({"makebook", "-o", directory + "/book.bin", directory + "/empty.pgn"}), "");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.output, "");
    // One game is below the default of two games a move.
    Transcript rare = runTranscript(brixaWith({"makebook", "-o", directory + "/book.bin", directory + "/one.pgn"}), "");
    EXPECT_EQ(rare.exitCode, 1);
    // A makebook run that fails leaves no book file behind.
    EXPECT_FALSE(std::filesystem::exists(directory + "/book.bin"));
    Transcript made = runTranscript(
        brixaWith({"makebook", "-min", "1", "-o", directory + "/book.bin", directory + "/one.pgn"}), "");
    EXPECT_EQ(made.exitCode, 0);
    // With -min 1, the single game "1. e4 e5" yields two entries, one for each move.
    EXPECT_EQ(made.output, "1 games (0 passed over), 2 entries written to " + directory + "/book.bin\n");

    // The directory holds no tables yet, so checking kqk fails with code 1.
    Transcript noTables = runTranscript(brixaWith({"tbcheck", directory, "kqk"}), "");
    EXPECT_EQ(noTables.exitCode, 1);
    EXPECT_EQ(noTables.output, "");
    // Only the class count and the file size are fixed; the mate length and the rest of the line
    // may vary.
    Transcript generated = runTranscript(brixaWith({"tbgen", directory + "/tb", "kqk"}), "");
    EXPECT_EQ(generated.exitCode, 0);
    EXPECT_TRUE(matchesWithTimes(generated.output, "1 classes, 54273 bytes, longest mate <N> plies, <*>\n"))
        << generated.output;
    Transcript checked = runTranscript(brixaWith({"tbcheck", directory + "/tb", "kqk"}), "");
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_TRUE(matchesWithTimes(checked.output, "<N> positions checked, 0 wrong\n")) << checked.output;
    // Only kqk was generated, so asking for kqkr fails with code 1.
    Transcript missingClass = runTranscript(brixaWith({"tbcheck", directory + "/tb", "kqkr"}), "");
    EXPECT_EQ(missingClass.exitCode, 1);
    EXPECT_EQ(missingClass.output, "");
    Transcript compressed =
        runTranscript(brixaWith({"tbcompress", directory + "/tb/kqk.nbw", directory + "/kqk.nbw.emd"}), "");
    EXPECT_EQ(compressed.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(directory + "/kqk.nbw.emd"));
    // The error_code overload keeps a failed cleanup from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// Both positions are the same: the first key move Rd8 mates in one, while the second key h3 is not
// the engine's choice, so its line says "not found" yet still shows Rd8; the blank line between
// them is not counted.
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
                                           "  1 found     Rd8     mate 1 <*> s\n"
                                           "  2 not found Rd8     mate 1 <*> s\n"
                                           "1 of 2 found\n"))
        << t.output;
    // A suite without a position is no success: a message and exit code 1.
    writeFile(directory + "/empty.epd", "");
    std::filesystem::create_directory(directory + "/folder");
    // Each entry pairs a suite path with the exact message expected: a missing file, an empty
    // file, /dev/null, and a directory.
    const std::string failures[][2] = {
        {directory + "/none.epd", "Cannot open the test suite " + directory + "/none.epd\n"},
        {directory + "/empty.epd", "The test suite " + directory + "/empty.epd holds no position\n"},
        {"/dev/null", "The test suite /dev/null holds no position\n"},
        {directory + "/folder", "The test suite " + directory + "/folder is a folder, not an EPD file\n"},
    };
    for (const auto& [name, message] : failures) {
        // withErrors is true, so the message on standard error lands in the compared output.
        Transcript t = runTranscript(brixaWith({"testsuite", name, "1"}), "", {}, true);
        EXPECT_EQ(t.exitCode, 1) << name;
        EXPECT_EQ(t.output, message);
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// The count of perft DEPTH [FEN], the FEN quoted or as separate words; a
// bad depth or position gets a message on standard error and exit code 2.
TEST(CommandLine, PerftCountsTheLeaves) {
    // The third case passes the FEN as six separate words; in the fourth, Black has no legal move,
    // so depth 1 counts 0 leaves.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"perft", "3"}, "8902"},
        {{"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}, "2039"},
        {{"perft", "3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", "w", "-", "-", "0", "1"}, "2812"},
        {{"perft", "1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"}, "0"},
    };
    for (const auto& [arguments, leaves] : cases) {
        std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
        command.insert(command.end(), arguments.begin(), arguments.end());
        Transcript t = runTranscript(command, "");
        EXPECT_EQ(t.exitCode, 0) << arguments[1];
        EXPECT_TRUE(matchesWithTimes(t.output, std::string("Nodes: ") + leaves +
                                                   "\nTime: <N> ms\nNodes per second: <N>\n"))
            << t.output;
    }
    // A missing, zero, non-numeric or too large depth, an unreadable FEN, a board without kings, a
    // position where the side not to move is in check (Black's e8 king seen by the e2 queen), and
    // extra words after the FEN must each give code 2 with empty standard output.
    for (auto arguments : {std::vector<std::string>{"perft"}, {"perft", "0"}, {"perft", "x"}, {"perft", "3x"},
                           {"perft", "16"}, {"perft", "2", "not a position"},
                           {"perft", "2", "8/8/8/8/8/8/8/8 w - - 0 1"},
                           {"perft", "2", "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1"},
                           {"perft", "1", "7k/8/8/8/8/8/8/K7 w - - 0 1", "extra"},
                           {"perft", "1", "7k/8/8/8/8/8/8/K7", "w", "-", "-", "extra"}}) {
        std::vector<std::string> command = commandFromEnvironment("BRIXA_CMD");
        command.insert(command.end(), arguments.begin(), arguments.end());
        Transcript t = runTranscript(command, "");
        // The last argument identifies the failing case.
        EXPECT_EQ(t.exitCode, 2) << arguments.back();
        EXPECT_EQ(t.output, "") << arguments.back();
    }
}

// A position that cannot be judged (no king, no readable key move) is said
// on its own line and not searched; the others are, and the exit code says
// that the suite was not searched whole.
TEST(CommandLine, TestSuiteSaysWhichPositionsItCannotSearch) {
    std::string directory = makeScratchDirectory();
    // The first position has no white king and the second has no bm field; only the third is
    // searchable.
    writeFile(directory + "/suite.epd",
              "8/8/8/8/8/8/8/4k3 w - - bm Kd2; id \"no white king\";\n"
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - id \"no key move\";\n"
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8; id \"mate\";\n");
    Transcript t = runTranscript(brixaWith({"testsuite", directory + "/suite.epd", "0.2"}), "");
    // The exit code is 1 because two positions were not searched, even though the only searched
    // one was found.
    EXPECT_EQ(t.exitCode, 1);
    EXPECT_TRUE(matchesWithTimes(t.output, "Hashtable of 64 MB used\n"
                                           "  1 Illegal position\n"
                                           "  2 No key move (bm) read\n"
                                           "  3 found     Rd8     mate 1 <*> s\n"
                                           "1 of 3 found\n"
                                           "2 of 3 not searched\n"))
        << t.output;
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// A file without a game gets a message and exit code 2, and nothing on
// standard output, where the annotated games would go.
TEST(CommandLine, AnnotateRefusesFilesWithoutGames) {
    std::string directory = makeScratchDirectory();
    // Empty, whitespace-only with a carriage return, and binary content; the explicit length keeps
    // the embedded zero bytes in the string.
    const std::pair<const char*, std::string> files[] = {
        {"empty.pgn", ""}, {"blank.pgn", "\n  \r\n\t\n"},
        {"binary.pgn", std::string("\x7f" "ELF\x02\x01\0\0\xff\xfe", 11)}};
    for (const auto& [name, contents] : files) {
        writeFile(directory + "/" + name, contents);
        Transcript t = runTranscript(brixaWith({"annotate", directory + "/" + name, "0.1"}), "");
        EXPECT_EQ(t.exitCode, 2) << name;
        EXPECT_EQ(t.output, "") << name;
    }
    // Movetext without tags is a game of its own.
    writeFile(directory + "/text.pgn", "1. e4 e5 2. Nf3\n");
    // Moves still in the opening book are marked {book} without a search, and a game with no
    // result ends with "*".
    Transcript text = runTranscript(brixaWith({"annotate", directory + "/text.pgn", "0.1"}), "");
    EXPECT_EQ(text.exitCode, 0);
    // The Annotator tag records the limits, for -resume.
    EXPECT_EQ(text.output, "[Annotator \"Brixa 4.03a, 0.1 s\"]\n\n1. e4 {book} 1... e5 {book} 2. Nf3 {book} *\n\n");
    // A file that does not exist is refused with code 2, like one without a game.
    Transcript missing = runTranscript(brixaWith({"annotate", directory + "/none.pgn"}), "");
    EXPECT_EQ(missing.exitCode, 2);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace
