#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "egtb/syzygy.h"
#include "engine/bitboard.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "search/limits.h"
#include "search/tablebasehook.h"
#include "support/test_position.h"

namespace {

namespace fs = std::filesystem;

// The 3- and 4-piece tables, where the project's shared folder is beside
// the checkout; a user's clone has none and the tests say they skipped.
const std::string tableFolder = std::string(BRIXA_SOURCE_DIR) + "/../shared/syzygy";
constexpr const char* FATHOM = "/usr/games/fathom";

#ifdef _WIN32
const std::string PATH_SEPARATOR_TEXT = ";";
#else
const std::string PATH_SEPARATOR_TEXT = ":";
#endif

// The test positions' fifty-move count is the one the game keeps.
void setUpTablePosition(Position& p, const char* fen) {
    setUpTestPosition(p, fen);
    p.reversiblePlies = p.halfmoveClock;
}

bool haveTables() { return fs::exists(tableFolder + "/KQvK.rtbw"); }

class Syzygy : public testing::Test {
protected:
    void SetUp() override {
        if (!syzygySupported()) GTEST_SKIP() << "this build reads no Syzygy tables";
        if (!haveTables()) GTEST_SKIP() << "no Syzygy tables in " << tableFolder;
        syzygyInit(tableFolder);
    }
    void TearDown() override {
        syzygyRelease();
        syzygy50MoveRule = true;
        syzygyProbeLimit = MAX_SYZYGY_PIECES;
    }
};

const char* wdlName(SyzygyWdl wdl) {
    switch (wdl) {
    case SYZYGY_WIN: return "Win";
    case SYZYGY_CURSED_WIN: return "CursedWin";
    case SYZYGY_DRAW: return "Draw";
    case SYZYGY_BLESSED_LOSS: return "BlessedLoss";
    default: return "Loss";
    }
}

// A random legal position of a 3- or 4-piece class: kings apart, pawns off
// the first and last ranks, the side not to move not in check.
std::string randomPosition(std::mt19937& draw) {
    static const char pieces[] = "QRBNPqrbnp";
    for (;;) {
        char board[64];
        for (char& c : board) c = 0;
        std::vector<char> placed = {'K', 'k'};
        const int extra = 1 + (int)(draw() % 2);
        for (int i = 0; i < extra; i++) placed.push_back(pieces[draw() % 10]);
        bool ok = true;
        for (char piece : placed) {
            int sq = (int)(draw() % 64);
            if (board[sq] || ((piece == 'P' || piece == 'p') && (sq < 8 || sq >= 56))) {
                ok = false;
                break;
            }
            board[sq] = piece;
        }
        if (!ok) continue;
        std::string fen;
        for (int rank = 7; rank >= 0; rank--) {
            int empty = 0;
            for (int file = 0; file < 8; file++) {
                const char c = board[rank * 8 + file];
                if (!c) {
                    empty++;
                    continue;
                }
                if (empty) fen += (char)('0' + empty);
                empty = 0;
                fen += c;
            }
            if (empty) fen += (char)('0' + empty);
            if (rank) fen += '/';
        }
        const bool white = draw() % 2 == 0;
        // Some positions carry a fifty-move count, so that wins the rule
        // spoils show up too.
        const int count = draw() % 4 == 0 ? (int)(draw() % 90) : 0;
        fen += white ? " w - - " : " b - - ";
        fen += std::to_string(count) + " 1";
        Position p{};
        setUpTablePosition(p, fen.c_str());
        if (p.kings[WHITE] == 0 || p.kings[BLACK] == 0) continue;
        if (kingAttacks[p.kingSquare[WHITE]] & p.kings[BLACK]) continue;
        const bool otherInCheck = white ? blackInCheck(p) : whiteInCheck(p);
        if (otherInCheck) continue;
        MoveList moves;
        generateMoves(p, moves, false);
        if (moves.count == 0) continue;
        return fen;
    }
}

std::string tagValue(const std::string& text, const std::string& tag) {
    const std::string open = "[" + tag + " \"";
    const size_t at = text.find(open);
    if (at == std::string::npos) return "?";
    const size_t start = at + open.size();
    return text.substr(start, text.find('"', start) - start);
}

std::string runFathom(const std::string& fen) {
    std::string command = FATHOM;
    command.append(" --path=").append(tableFolder).append(" \"").append(fen).append("\" 2>/dev/null");
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Every WDL and DTZ value Brixa reads equals the Debian fathom command's, on
// random positions of the 3- and 4-piece classes.
TEST_F(Syzygy, EqualsFathomOnRandomPositions) {
#ifdef _WIN32
    GTEST_SKIP() << "the fathom command runs on Linux";
#endif
    if (!fs::exists(FATHOM)) GTEST_SKIP() << "fathom is not installed";
    constexpr int POSITIONS = 2000;
    std::mt19937 draw(20261214);
    int wdlProbes = 0;
    for (int i = 0; i < POSITIONS; i++) {
        const std::string fen = randomPosition(draw);
        Position p{};
        setUpTablePosition(p, fen.c_str());
        SyzygyWdl wdl;
        int dtz = 0;
        ASSERT_TRUE(syzygyProbeDtz(p, wdl, dtz)) << fen;
        const std::string fathom = runFathom(fen);
        ASSERT_EQ(tagValue(fathom, "WDL"), wdlName(wdl)) << fen;
        ASSERT_EQ(tagValue(fathom, "DTZ"), std::to_string(dtz)) << fen;
        // The search's probe takes the count as 0: equal where it is.
        if (p.reversiblePlies == 0) {
            SyzygyWdl searchWdl;
            ASSERT_TRUE(syzygyProbeWdl(p, searchWdl)) << fen;
            ASSERT_EQ(searchWdl, wdl) << fen;
            wdlProbes++;
        }
    }
    EXPECT_GT(wdlProbes, POSITIONS / 2);
}

struct RootCase {
    const char* fen;
    const char* kept;  // the root moves the tables leave, in generation order
    int score;         // the root's table score
};

// The root keeps the moves that hold the tables' result: the fastest wins,
// the longest losses, every draw.
TEST_F(Syzygy, RootKeepsMovesThatHoldTheResult) {
    const RootCase cases[] = {
        // KQ v K: mate in one is the only move that wins at once.
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", "b1b8", SYZYGY_WIN_SCORE - 1},
        // KR v KB drawn: the rook must not be lost; every holding move stays.
        {"8/8/8/3k4/8/8/2b5/R3K3 w - - 0 1", nullptr, 0},
        // K v KQ: the king that lasts longest.
        {"8/8/8/3q4/8/2k5/8/K7 w - - 0 1", nullptr, 0},
    };
    for (const RootCase& c : cases) {
        Position p{};
        setUpTablePosition(p, c.fen);
        SearchLimits limits;
        const SyzygyRoot root = restrictToSyzygyMoves(p, limits);
        ASSERT_TRUE(root.known) << c.fen;
        ASSERT_GT(limits.searchMoveCount, 0) << c.fen;
        SyzygyRootVerdicts verdicts;
        syzygyProbeRoot(p, verdicts);
        // Every kept move has the best verdict; none left out is as good.
        int bestWdl = -3;
        for (int i = 0; i < verdicts.count; i++)
            if (verdicts.moves[i].wdl > bestWdl) bestWdl = verdicts.moves[i].wdl;
        for (int i = 0; i < verdicts.count; i++) {
            const SyzygyMoveVerdict& v = verdicts.moves[i];
            bool kept = false;
            for (int k = 0; k < limits.searchMoveCount; k++)
                kept = kept || (moveFrom(limits.searchMoves[k]) == v.from && moveTo(limits.searchMoves[k]) == v.to);
            if (v.wdl < bestWdl) {
                EXPECT_FALSE(kept) << c.fen << " move " << v.from << "-" << v.to;
            }
            if (v.wdl == SYZYGY_DRAW && bestWdl == SYZYGY_DRAW) {
                EXPECT_TRUE(kept) << c.fen;
            }
        }
        if (c.kept) {
            std::string kept;
            for (int k = 0; k < limits.searchMoveCount; k++) {
                char text[8];
                snprintf(text, sizeof text, "%c%c%c%c", 'a' + moveFrom(limits.searchMoves[k]) % 8,
                         '1' + moveFrom(limits.searchMoves[k]) / 8, 'a' + moveTo(limits.searchMoves[k]) % 8,
                         '1' + moveTo(limits.searchMoves[k]) / 8);
                kept += (kept.empty() ? "" : " ") + std::string(text);
            }
            EXPECT_EQ(kept, c.kept) << c.fen;
            EXPECT_EQ(root.score, c.score) << c.fen;
        }
    }
}

// A face's own restriction stays: the tables choose only among its moves.
TEST_F(Syzygy, RootRespectsTheFacesMoves) {
    Position p{};
    setUpTablePosition(p, "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1");
    SearchLimits limits;
    limits.searchMoves[0] = testMove(p, "b1b2");
    limits.searchMoves[1] = testMove(p, "g6f6");
    limits.searchMoveCount = 2;
    const SyzygyRoot root = restrictToSyzygyMoves(p, limits);
    ASSERT_TRUE(root.known);
    for (int k = 0; k < limits.searchMoveCount; k++)
        EXPECT_TRUE(limits.searchMoves[k] == testMove(p, "b1b2") || limits.searchMoves[k] == testMove(p, "g6f6"));
}

// Castling rights, too many pieces or a probe limit below the class keep
// the tables out.
TEST_F(Syzygy, CoversOnlyWhatTheTablesCanAnswer) {
    struct {
        const char* fen;
        int limit;
        bool covered;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 7, true},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", 7, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 2, false},
        {"4k3/8/8/8/8/8/1P6/RN2K3 w - - 0 1", 7, false},
        // Black in check with White to move: no position of a game.
        {"4k3/8/8/8/8/8/8/4RK2 w - - 0 1", 7, false},
    };
    for (const auto& c : cases) {
        syzygyProbeLimit = c.limit;
        Position p{};
        setUpTablePosition(p, c.fen);
        EXPECT_EQ(syzygyCovers(p), c.covered) << c.fen << " limit " << c.limit;
    }
}

// The fifty-move rule's verdicts: a win out of reach of the count is cursed
// with the rule and a win without it.
TEST_F(Syzygy, FiftyMoveRuleDecidesCursedWins) {
    Position p{};
    // KBN v K with a long way to mate and a count near its end.
    setUpTablePosition(p, "8/8/8/8/8/8/8/KBNk4 w - - 90 1");
    SyzygyWdl wdl;
    int dtz;
    ASSERT_TRUE(syzygyProbeDtz(p, wdl, dtz));
    ASSERT_GT(dtz + 90, 100);
    EXPECT_EQ(wdl, SYZYGY_CURSED_WIN);
    SyzygyRootVerdicts verdicts;
    syzygyProbeRoot(p, verdicts);
    ASSERT_TRUE(verdicts.known);
    for (int i = 0; i < verdicts.count; i++) EXPECT_LE(verdicts.moves[i].wdl, SYZYGY_CURSED_WIN);
    syzygy50MoveRule = false;
    syzygyProbeRoot(p, verdicts);
    bool anyWin = false;
    for (int i = 0; i < verdicts.count; i++) anyWin = anyWin || verdicts.moves[i].wdl == SYZYGY_WIN;
    EXPECT_TRUE(anyWin);
}

// Bad files are refused one by one with their reason; the sound tables of
// the same folder stay in use and nothing crashes a probe.
TEST(SyzygyFiles, BadTablesAreRefusedWithTheirReason) {
    if (!syzygySupported()) GTEST_SKIP() << "this build reads no Syzygy tables";
    if (!haveTables()) GTEST_SKIP() << "no Syzygy tables in " << tableFolder;
    const fs::path folder = fs::temp_directory_path() / ("brixa-syzygy-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    // Copies the scratch folder can delete again: the tables may be read-only.
    for (const char* name : {"KQvK.rtbw", "KQvK.rtbz"}) {
        fs::copy_file(tableFolder + "/" + name, folder / name);
        fs::permissions(folder / name, fs::perms::owner_write, fs::perm_options::add);
    }
    // Cut: one byte short of a whole table.
    {
        std::ifstream in(tableFolder + "/KRvK.rtbw", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(folder / "KRvK.rtbw", std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size() - 1);
    }
    std::ofstream(folder / "KBvK.rtbw").close();  // empty
    {
        // Wrong magic: the right length, but no table.
        std::ofstream out(folder / "KNvK.rtbw", std::ios::binary);
        out << std::string(64 + 16, 'x');
    }
    fs::create_directory(folder / "KPvK.rtbw");
    const std::vector<std::string> lines = syzygyInit(folder.string());
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    EXPECT_NE(all.find("KRvK.rtbw refused: it is cut short"), std::string::npos) << all;
    EXPECT_NE(all.find("KBvK.rtbw refused: it is empty"), std::string::npos) << all;
    EXPECT_NE(all.find("KNvK.rtbw refused: it is no Syzygy table"), std::string::npos) << all;
    EXPECT_NE(all.find("KPvK.rtbw refused: it is no regular file"), std::string::npos) << all;
    EXPECT_NE(all.find("Syzygy tablebases of up to 3 pieces found in " + folder.string()), std::string::npos) << all;
    // The sound table answers; the refused classes are simply unknown.
    Position p{};
    setUpTablePosition(p, "8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    SyzygyWdl wdl;
    EXPECT_TRUE(syzygyProbeWdl(p, wdl));
    EXPECT_EQ(wdl, SYZYGY_WIN);
    for (const char* fen : {"8/8/8/8/8/2k5/8/KR6 w - - 0 1", "8/8/8/8/8/2k5/8/KB6 w - - 0 1",
                            "8/8/8/8/8/2k5/8/KN6 w - - 0 1", "8/8/8/8/8/2k5/P7/K7 w - - 0 1"}) {
        setUpTablePosition(p, fen);
        EXPECT_FALSE(syzygyProbeWdl(p, wdl)) << fen;
        int dtz;
        EXPECT_FALSE(syzygyProbeDtz(p, wdl, dtz)) << fen;
    }
    syzygyRelease();
    fs::remove_all(folder);
}

TEST(SyzygyFiles, MissingAndEmptyFoldersAreSaid) {
    if (!syzygySupported()) GTEST_SKIP() << "this build reads no Syzygy tables";
    const fs::path empty = fs::temp_directory_path() / ("brixa-syzygy-empty-" + std::to_string(std::random_device{}()));
    fs::create_directories(empty);
    const std::string missing = (empty / "none").string();
    const std::vector<std::string> lines = syzygyInit(missing + PATH_SEPARATOR_TEXT + empty.string());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Syzygy folder " + missing + " does not exist");
    EXPECT_EQ(lines[1], "No Syzygy tablebases found in " + missing + PATH_SEPARATOR_TEXT + empty.string());
    EXPECT_EQ(syzygyPieces(), 0);
    EXPECT_TRUE(syzygyInit("").empty());
    fs::remove_all(empty);
}

}  // namespace
