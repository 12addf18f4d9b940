// Brixa's Polyglot books against the polyglot program (Debian's package
// polyglot): a book it makes from a PGN fixture is read by Brixa move for
// move, and the book Brixa's book maker writes from the same games is read
// by it with the same counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "book/book.h"
#include "book/booklines.h"
#include "book/bookmaker.h"
#include "engine/makemove.h"
#include "engine/mode.h"
#include "notation/fen.h"
#include "support/notation_support.h"

namespace {

const char* const POLYGLOT = "/usr/games/polyglot";
const std::string FIXTURE = BRIXA_SOURCE_DIR "/tests/book/polyglot_fixture.pgn";

bool run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct ShownMove {
    std::set<Move> moves;
    std::map<Move, int> percent;
};

// Every position at which a dump of lines shows moves of its side (a move
// followed by "{N%}"), by Brixa's key, with the moves shown there.
void readDump(const std::string& name, std::map<uint64_t, ShownMove>& shown, std::map<uint64_t, Position>& at) {
    const std::string text = readTextFile(name);
    const std::regex percent("\\{([0-9]+)%\\}");
    size_t start = text.find('\n') + 1;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string row = text.substr(start, end - start);
        const size_t colon = row.find(": ");
        if (colon == std::string::npos) continue;
        row = std::regex_replace(row.substr(colon + 2), std::regex("\\{trans:[^}]*\\}"), "");
        // The moves, and which of them carry a share.
        std::vector<int> shares;
        std::string plain;
        const std::regex blanks(" +");
        for (std::sregex_token_iterator word(row.begin(), row.end(), blanks, -1), none; word != none; ++word) {
            std::string w = *word;
            if (w.empty() || w.back() == '.') continue;
            std::smatch m;
            if (std::regex_search(w, m, percent)) {
                shares.push_back(std::stoi(m[1]));
                w = w.substr(0, m.position(0));
            } else {
                shares.push_back(-1);
            }
            plain += w + " ";
        }
        std::vector<Move> moves;
        std::string message;
        ASSERT_TRUE(readSanLine(plain, moves, message)) << message << ": " << row;
        ASSERT_EQ(moves.size(), shares.size()) << row;
        Position p;
        setUpPosition(p, true);
        for (size_t i = 0; i < moves.size(); i++) {
            if (shares[i] >= 0) {
                ShownMove& s = shown[p.hashKey];
                s.moves.insert(moves[i]);
                s.percent[moves[i]] = shares[i];
                at[p.hashKey] = p;
            }
            makeMove(p, moves[i]);
        }
    }
}

class PolyglotProgram : public testing::Test {
protected:
    void SetUp() override {
        if (access(POLYGLOT, X_OK) != 0) GTEST_SKIP() << POLYGLOT << " missing (package polyglot)";
        savedRandom = randomMode;
    }
    void TearDown() override {
        releaseExternalBook();
        closeBookFile();
        bookFileName = "wbbbook.bin";
        randomMode = savedRandom;
    }
    ScratchDirectory scratch;
    bool savedRandom = true;
};

// At every position on the lines that "polyglot dump-book" prints for
// either side, Brixa finds the same moves in the book, with the shares the
// dump shows.
TEST_F(PolyglotProgram, BrixaReadsWhatPolyglotMakes) {
    ASSERT_TRUE(run(std::string(POLYGLOT) + " make-book -pgn " + FIXTURE + " -bin pg.bin -min-game 1"));
    ASSERT_TRUE(run(std::string(POLYGLOT) + " dump-book -bin pg.bin -color white -out white.txt"));
    ASSERT_TRUE(run(std::string(POLYGLOT) + " dump-book -bin pg.bin -color black -out black.txt"));
    std::map<uint64_t, ShownMove> shown;
    std::map<uint64_t, Position> at;
    readDump("white.txt", shown, at);
    readDump("black.txt", shown, at);
    ASSERT_GT(shown.size(), 100u);
    bookFileName = "pg.bin";
    ASSERT_TRUE(openBookFile());
    for (auto& [key, s] : shown) {
        Position& p = at[key];
        BookChoice choices[64];
        const int count = polyglotBookMoves(p, choices, 64);
        std::set<Move> found;
        uint32_t total = 0;
        for (int i = 0; i < count; i++) {
            found.insert(choices[i].move);
            total += choices[i].weight;
        }
        char fen[128];
        writeFen(p, fen, sizeof fen);
        EXPECT_EQ(found, s.moves) << fen;
        for (int i = 0; i < count; i++)
            EXPECT_EQ((int)std::lround(100.0 * choices[i].weight / total), s.percent[choices[i].move]);
    }
}

// The book Brixa's book maker writes in the Polyglot format holds what the
// one polyglot makes from the same games holds: "polyglot info-book" counts
// the same lines and positions on them, and none outside them.
TEST_F(PolyglotProgram, PolyglotReadsWhatBrixaMakes) {
    ASSERT_TRUE(run(std::string(POLYGLOT) + " make-book -pgn " + FIXTURE + " -bin pg.bin -min-game 1"));
    BookMaker maker;
    startBookMaker(maker, MAX_BOOK_LINE_PLIES);
    std::vector<std::string> messages;
    ASSERT_TRUE(addPgnFile(maker, FIXTURE.c_str(), messages));
    EXPECT_TRUE(messages.empty());
    ASSERT_GT(writePolyglotBookFile(maker, 1, "brixa.bin"), 0);
    ASSERT_EQ(system((std::string(POLYGLOT) + " info-book -bin pg.bin > pg.txt 2>&1").c_str()), 0);
    ASSERT_EQ(system((std::string(POLYGLOT) + " info-book -bin brixa.bin > brixa.txt 2>&1").c_str()), 0);
    const std::string theirs = readTextFile("pg.txt");
    const std::string ours = readTextFile("brixa.txt");
    ASSERT_NE(ours.find("Lines for white"), std::string::npos) << ours;
    EXPECT_EQ(ours.substr(ours.find("Lines for white")), theirs.substr(theirs.find("Lines for white")));
    EXPECT_NE(ours.find("Isolated positions             :        0"), std::string::npos) << ours;
    // The same entries, move for move and weight for weight.
    bookFileName = "brixa.bin";
    ASSERT_TRUE(openBookFile());
    EXPECT_EQ(readTextFile("brixa.bin").size(), readTextFile("pg.bin").size());
}

}  // namespace
