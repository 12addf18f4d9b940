// The lowest level still mates: Brixa in WinBoard mode at its lowest Elo
// plays King and rook (or queen) against a lone king, defended by a second
// Brixa over UCI at full strength, and must mate before its fiftieth move.
// With White to move the queen's start would give check to a king not on
// move; Black moves first there. Each start gives the defender another node count, so that the ten games
// of an ending differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child.h"

namespace {

constexpr int STARTUP_MS = 20000;
constexpr int ANSWER_MS = 20000;
constexpr int STARTS = 10;
constexpr int FIFTY_MOVES = 50;
constexpr int DEFENDER_FIRST_NODES = 300;
constexpr int DEFENDER_NODES_STEP = 250;
constexpr const char* LOWEST_ELO = "800";

std::vector<std::string> brixa() { return commandFromEnvironment("BRIXA_CMD"); }

// The move of the first line from offset on that starts with prefix; empty
// when the line does not come.
std::string moveAfter(Child& child, const std::string& prefix, size_t offset) {
    if (!readChildUntil(child, "\n", ANSWER_MS, offset)) return "";
    for (;;) {
        const size_t at = child.received.find(prefix, offset);
        if (at != std::string::npos && (at == 0 || child.received[at - 1] == '\n')) {
            const size_t end = child.received.find_first_of(" \n", at + prefix.size());
            if (end != std::string::npos) return child.received.substr(at + prefix.size(), end - at - prefix.size());
        }
        if (!readChildUntil(child, "\n", ANSWER_MS, child.received.size())) return "";
    }
}

struct MateCase {
    const char* name;
    const char* fen;
};
void PrintTo(const MateCase& c, std::ostream* os) { *os << c.name; }

class LowestLevel : public testing::TestWithParam<MateCase> {};

// One game: the result line the attacker printed, or what went wrong.
std::string playOut(const char* fen, int defenderNodes, int& whiteMoves) {
    const std::string directory = makeScratchDirectory();
    writeFile(directory + "/noRandomB.txt", "");
    Child attacker = startChild(brixa(), directory);
    Child defender = startChild(brixa(), directory);
    sendToChild(attacker, std::string("xboard\nprotover 2\noption Limit strength=1\noption Elo=") + LOWEST_ELO +
                              "\nforce\nsetboard " + fen + "\nst 5\n");
    sendToChild(defender, "uci\nsetoption name OwnBook value false\nisready\n");
    std::string result;
    if (!readChildUntil(defender, "readyok", STARTUP_MS)) result = "the defender did not start";
    std::string moves;
    // With Black to move the defender opens.
    if (result.empty() && std::string(fen).find(" b ") != std::string::npos) {
        const size_t defenderFrom = defender.received.size();
        sendToChild(defender, std::string("position fen ") + fen + "\ngo nodes " + std::to_string(defenderNodes) + "\n");
        const std::string reply = moveAfter(defender, "bestmove ", defenderFrom);
        if (reply.empty()) result = "no reply from the defender";
        moves += " " + reply;
        sendToChild(attacker, reply + "\n");
    }
    sendToChild(attacker, "go\n");
    whiteMoves = 0;
    size_t attackerFrom = 0;
    while (result.empty()) {
        const std::string move = moveAfter(attacker, "move ", attackerFrom);
        if (move.empty()) {
            result = "no move from the attacker";
            break;
        }
        whiteMoves++;
        attackerFrom = attacker.received.find("move " + move, attackerFrom) + 5 + move.size();
        moves += " " + move;
        readChildUntil(attacker, "\n", 200, attacker.received.size());
        if (attacker.received.find("1-0 {White mates}", attackerFrom) != std::string::npos) {
            result = "1-0 {White mates}";
            break;
        }
        if (attacker.received.find("1/2-1/2", attackerFrom) != std::string::npos) {
            result = attacker.received.substr(attacker.received.find("1/2-1/2", attackerFrom));
            break;
        }
        if (whiteMoves >= FIFTY_MOVES) {
            result = "no mate in fifty moves";
            break;
        }
        const size_t defenderFrom = defender.received.size();
        sendToChild(defender, std::string("position fen ") + fen + " moves" + moves + "\ngo nodes " +
                                  std::to_string(defenderNodes) + "\n");
        const std::string reply = moveAfter(defender, "bestmove ", defenderFrom);
        if (reply.empty() || reply == "0000") {
            // The attacker says why the game ended on its next look.
            readChildUntil(attacker, "1-0 {White mates}", ANSWER_MS, attackerFrom);
            result = attacker.received.find("1-0 {White mates}", attackerFrom) != std::string::npos
                         ? "1-0 {White mates}"
                         : "no reply from the defender";
            break;
        }
        moves += " " + reply;
        sendToChild(attacker, reply + "\n");
    }
    sendToChild(attacker, "quit\n");
    sendToChild(defender, "quit\n");
    finishChild(attacker, ANSWER_MS);
    finishChild(defender, ANSWER_MS);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return result + " after" + moves;
}

TEST_P(LowestLevel, MatesWithinFiftyMoves) {
    ASSERT_FALSE(brixa().empty()) << "BRIXA_CMD names the program under test";
    for (int start = 0; start < STARTS; start++) {
        int whiteMoves = 0;
        const std::string game = playOut(GetParam().fen, DEFENDER_FIRST_NODES + start * DEFENDER_NODES_STEP, whiteMoves);
        EXPECT_EQ(game.rfind("1-0 {White mates}", 0), 0u) << "start " << start << ": " << game;
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, LowestLevel,
                         testing::Values(MateCase{"KingAndRook", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1"},
                                         MateCase{"KingAndQueen", "8/8/8/4k3/8/8/8/Q3K3 b - - 0 1"}),
                         [](const testing::TestParamInfo<MateCase>& info) { return info.param.name; });

}  // namespace
