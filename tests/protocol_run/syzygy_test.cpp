// Syzygy tables through both protocols: the options and commands that name
// them, what the engine says about them, tbhits, the table's verdict as the
// score, and a refused file. The tables come from the project's shared
// folder beside the checkout; without it the tests say they skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "child.h"

namespace {

namespace fs = std::filesystem;

const std::string tableFolder = std::string(BRIXA_PROTOCOL_DATA) + "/../../../shared/syzygy";
constexpr int ANSWER_MS = 60000;

using Files = std::vector<std::pair<std::string, std::string>>;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every table, in the scratch folder's "syz": a relative path, which the
// Windows build under Wine reads as well.
Files tableFiles() {
    Files files = {{"syz/", ""}, {"noRandomB.txt", ""}};
    for (const fs::directory_entry& e : fs::directory_iterator(tableFolder))
        files.push_back({"syz/" + e.path().filename().string(), readBytes(e.path())});
    return files;
}

// Runs the lines, waiting after each "go" for the engine's move (UCI's
// "bestmove", WinBoard's "move"), after "isready" and "ping" for their
// answers, then quits.
std::string session(const std::string& input, const Files& files) {
    const bool uci = input.rfind("uci", 0) == 0;
    const std::string directory = makeScratchDirectory();
    for (const auto& file : files) {
        if (!file.first.empty() && file.first.back() == '/') fs::create_directory(directory + "/" + file.first);
        else writeFile(directory + "/" + file.first, file.second);
    }
    Child child = startChild(commandFromEnvironment("BRIXA_CMD"), directory);
    size_t from = 0;
    for (size_t end; (end = input.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string line = input.substr(from, end + 1 - from);
        sendToChild(child, line);
        const char* answer = line.rfind("go", 0) == 0 ? (uci ? "bestmove" : "move ")
                             : line == "isready\n" ? "readyok" : nullptr;
        if (line.rfind("ping", 0) == 0) answer = "pong";
        if (answer) readChildUntil(child, answer, ANSWER_MS, child.received.size());
        if (answer) readChildUntil(child, "\n", ANSWER_MS, child.received.rfind(answer));
    }
    sendToChild(child, "quit\n");
    finishChild(child, ANSWER_MS);
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    return child.received;
}

// The value after word in the last line that has it, or -1.
long long lastValue(const std::string& output, const std::string& word) {
    const size_t at = output.rfind(" " + word + " ");
    return at == std::string::npos ? -1 : atoll(output.c_str() + at + word.size() + 2);
}

class SyzygyProtocol : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(commandFromEnvironment("BRIXA_CMD").empty()) << "BRIXA_CMD names the program under test";
        if (!fs::exists(tableFolder + "/KQvK.rtbw")) GTEST_SKIP() << "no Syzygy tables in " << tableFolder;
    }
};

TEST_F(SyzygyProtocol, UciOptionsAndVerdicts) {
    const Files files = tableFiles();
    const struct {
        const char* name;
        const char* input;
        const char* said;      // a line the engine must print
        const char* bestmove;  // the move it must choose, or nullptr
        long long score;       // the last score in centipawns, or 0 for any
    } cases[] = {
        // A queen against a rook: the root keeps the fastest win, shown just
        // below the mate scores.
        {"Won", "setoption name SyzygyPath value syz\nisready\nposition fen 8/8/8/8/8/2k5/3r4/KQ6 w - - 0 1\ngo depth 6\n",
         "info string Syzygy tablebases of up to 4 pieces found in syz\nreadyok\n", nullptr, 0},
        // On a clock the one move the tables leave is played at once.
        {"OneMoveOnAClock",
         "setoption name SyzygyPath value syz\nposition fen 8/8/8/8/8/2k5/8/KQ6 w - - 0 1\ngo wtime 60000 btime 60000\n",
         "info string Syzygy tablebases of up to 4 pieces found in syz\n", nullptr, 0},
        // Five pieces are beyond the tables; the captures in the lines lead
        // into them and are probed.
        {"Probed", "setoption name SyzygyPath value syz\nposition fen 6k1/8/8/8/8/8/3r4/KQ3N2 w - - 0 1\ngo depth 5\n",
         "info string Syzygy tablebases of up to 4 pieces found in syz\n", nullptr, 0},
        // Rook against bishop is a draw: the score says so.
        {"Drawn",
         "setoption name SyzygyPath value syz\nposition fen 1K1B4/8/8/8/k7/7r/8/8 w - - 0 1\ngo depth 8\n",
         "info string Syzygy tablebases of up to 4 pieces found in syz\n", nullptr, 0},
        // The probe limit keeps the tables out: the search scores alone.
        {"ProbeLimit",
         "setoption name SyzygyPath value syz\nsetoption name SyzygyProbeLimit value 0\n"
         "position fen 8/8/8/8/8/2k5/3r4/KQ6 w - - 0 1\ngo depth 3\n",
         "info string Syzygy tablebases of up to 4 pieces found in syz\n", nullptr, 0},
        {"MissingFolder", "setoption name SyzygyPath value nothere\nisready\n",
         "info string Syzygy folder nothere does not exist\ninfo string No Syzygy tablebases found in nothere\nreadyok\n",
         nullptr, 0},
        {"EmptyIsNone", "setoption name SyzygyPath value syz\nsetoption name SyzygyPath value <empty>\nisready\n"
                        "position fen 8/8/8/8/8/2k5/3r4/KQ6 w - - 0 1\ngo depth 2\n",
         "readyok\n", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = session(std::string("uci\n") + c.input, files);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        if (std::string(c.input).find("go") != std::string::npos) {
            EXPECT_NE(out.find("bestmove"), std::string::npos) << out;
        }
        const std::string name = c.name;
        if (name == "Won") {
            EXPECT_GT(lastValue(out, "cp"), 32000) << out;
        } else if (name == "OneMoveOnAClock") {
            EXPECT_EQ(lastValue(out, "depth"), 1) << out;
            EXPECT_NE(out.find("bestmove b1e4"), std::string::npos) << out;
        } else if (name == "Probed") {
            EXPECT_GT(lastValue(out, "cp"), 32000) << out;
            EXPECT_GT(lastValue(out, "tbhits"), 0) << out;
        } else if (name == "Drawn") {
            EXPECT_LE(std::abs(lastValue(out, "cp")), 2) << out;
        } else if (name == "ProbeLimit") {
            EXPECT_LT(lastValue(out, "cp"), 32000) << out;
            EXPECT_EQ(lastValue(out, "tbhits"), 0) << out;
        } else if (name == "EmptyIsNone") {
            EXPECT_EQ(out.find("tbhits"), std::string::npos) << out;
        }
    }
}

// A cut table is refused with its reason; the sound ones stay in use.
TEST_F(SyzygyProtocol, RefusedFileIsSaid) {
    Files files = {{"syz/", ""}, {"noRandomB.txt", ""}};
    for (const char* name : {"KQvK.rtbw", "KQvK.rtbz"}) files.push_back({std::string("syz/") + name, readBytes(tableFolder + "/" + name)});
    const std::string rook = readBytes(tableFolder + "/KRvK.rtbw");
    files.push_back({"syz/KRvK.rtbw", rook.substr(0, rook.size() / 2)});
    const std::string out =
        session("uci\nsetoption name SyzygyPath value syz\nisready\nposition fen 8/8/8/8/8/2k5/8/KR6 w - - 0 1\n"
                "go depth 4\nposition fen 8/8/8/8/8/2k5/8/KQ6 w - - 0 1\ngo depth 4\n",
                files);
    EXPECT_NE(out.find("KRvK.rtbw refused: it is cut short (" + std::to_string(rook.size() / 2) + " bytes)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("info string Syzygy tablebases of up to 3 pieces found in syz\nreadyok\n"), std::string::npos)
        << out;
    EXPECT_GT(lastValue(out, "cp"), 32000) << out;
}

// WinBoard: the feature, "egtpath syzygy", and the table's move.
TEST_F(SyzygyProtocol, WinboardEgtpath) {
    const std::string out = session(
        "xboard\nprotover 2\negtpath syzygy syz\nping 1\nforce\nsetboard 8/8/8/8/8/2k5/8/KQ6 w - - 0 1\n"
        "post\nsd 4\ngo\nping 2\n",
        tableFiles());
    EXPECT_NE(out.find("feature egt=\"syzygy\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Syzygy tablebases of up to 4 pieces found in syz\npong 1\n"), std::string::npos) << out;
    // DTZ 11: the first thinking line already shows the table's win.
    EXPECT_NE(out.find("32356"), std::string::npos) << out;
    EXPECT_NE(out.find("\nmove b1e4"), std::string::npos) << out;
}

}  // namespace
