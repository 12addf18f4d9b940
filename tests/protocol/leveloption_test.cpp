// The level's options on both protocols: UCI_LimitStrength / UCI_Elo and
// WinBoard's "Limit strength" / "Elo" set the program's level, the Elo is
// clamped into the range and stays chosen while the switch is off, and a
// UCI "go" plays at the level except when it is infinite (analysis).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/leveloption.h"
#include "protocol/uci.h"
#include "search/engine.h"
#include "search/strength.h"

namespace {

// One parameter row. The option lines are fed in order and `level` is compared with `levelElo`
// only after all of them, so a case checks the combined effect of the switch and the Elo,
// whichever comes first.
struct LevelOptionCase {
    const char* name;
    std::vector<const char*> lines;  // "setoption ..." (UCI) or "option ..." (WinBoard)
    int level;                      // the program's level afterwards
};
// Makes gtest print the case's name, not its raw bytes, when an instance fails.
void PrintTo(const LevelOptionCase& c, std::ostream* os) { *os << c.name; }

class LevelOption : public testing::TestWithParam<LevelOptionCase> {};

TEST_P(LevelOption, SetsTheLevel) {
    // Each case starts at full strength with the option's Elo reset to `LEVEL_DEFAULT_ELO`, so no
    // case inherits an earlier one's Elo. "UciSwitchUsesTheDefault" and
    // "WinboardNoNumberIsIgnored" expect 1500, the level this reset leaves chosen.
    levelElo = FULL_STRENGTH;
    startLevelOptions();
    setLevelOptionElo(LEVEL_DEFAULT_ELO);
    for (const char* line : GetParam().lines) {
        // `rfind` at position 0 is a prefix test. Lines starting with "setoption" go to the UCI
        // handler. Every other line must be accepted by the WinBoard handler, which returns
        // whether it took the line as a level option.
        if (std::string(line).rfind("setoption", 0) == 0) setUciOption(line);
        else EXPECT_TRUE(winboardLevelOption(line)) << line;
    }
    EXPECT_EQ(levelElo, GetParam().level);
    // Switches the level off again so later tests in the same binary do not play at a reduced
    // level.
    setLevelLimited(false);
}

// The last argument names each instance after its case, so the names must be unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Lines, LevelOption,
    testing::Values(
        LevelOptionCase{"UciEloAloneKeepsFullStrength", {"setoption name UCI_Elo value 1200"}, FULL_STRENGTH},
        LevelOptionCase{"UciSwitchUsesTheDefault", {"setoption name UCI_LimitStrength value true"}, 1500},
        LevelOptionCase{"UciBothInEitherOrder",
                        {"setoption name UCI_Elo value 1200", "setoption name UCI_LimitStrength value true"}, 1200},
        LevelOptionCase{"UciNamesInAnyCase",
                        {"setoption name uci_limitstrength value TRUE", "setoption name UCI_ELO value 1100"}, 1100},
        LevelOptionCase{"UciBelowTheRange",
                        {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 5"},
                        LEVEL_MIN_ELO},
        LevelOptionCase{"UciAboveTheRange",
                        {"setoption name UCI_LimitStrength value true",
                         "setoption name UCI_Elo value 99999999999999999999"},
                        LEVEL_MAX_ELO},
        LevelOptionCase{"UciNoNumberIsTheMinimum",
                        {"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value strong"},
                        LEVEL_MIN_ELO},
        LevelOptionCase{"UciSwitchedOffAgain",
                        {"setoption name UCI_LimitStrength value true", "setoption name UCI_LimitStrength value false"},
                        FULL_STRENGTH},
        LevelOptionCase{"WinboardBoth", {"option Elo=1300", "option Limit strength=1"}, 1300},
        LevelOptionCase{"WinboardNamesInAnyCase", {"option limit STRENGTH=1", "option elo=1700"}, 1700},
        LevelOptionCase{"WinboardBelowTheRange", {"option Limit strength=1", "option Elo=-400"}, LEVEL_MIN_ELO},
        LevelOptionCase{"WinboardAboveTheRange", {"option Limit strength=1", "option Elo=123456789012345"},
                        LEVEL_MAX_ELO},
        LevelOptionCase{"WinboardNoNumberIsIgnored", {"option Limit strength=1", "option Elo=x"}, 1500},
        LevelOptionCase{"WinboardSwitchedOffAgain", {"option Limit strength=1", "option Limit strength=0"},
                        FULL_STRENGTH}),
    [](const testing::TestParamInfo<LevelOptionCase>& info) { return info.param.name; });

// Near misses: another option, a name that only begins with Elo, no "=", no blank after "option",
// and a clock command. None may be taken as a level option.
TEST(LevelOption, OtherLinesAreNoLevelOption) {
    for (const char* line : {"option Hash=5", "option Elos=1200", "option Elo 1200", "optionElo=1200", "level 40 5 0"})
        EXPECT_FALSE(winboardLevelOption(line)) << line;
}

// A level plays the GUI's game moves; "go infinite" is analysis.
TEST(LevelOption, UciGoPlaysAtTheLevelExceptInfinite) {
    // The level is chosen and switched on before the go lines. Each `readGoLine` then sets
    // `engine.limits.strength` from it.
    setLevelOptionElo(1200);
    setLevelLimited(true);
    struct GoLevelCase {
        const char* go;
        int strength;
    };
    // Clock, depth, node and ponder searches all play at 1200. Only the infinite one drops to full
    // strength.
    const GoLevelCase cases[] = {{"go wtime 60000 btime 60000", 1200},
                                 {"go depth 5", 1200},
                                 {"go nodes 5000", 1200},
                                 {"go infinite", FULL_STRENGTH},
                                 {"go ponder wtime 60000 btime 60000", 1200}};
    for (const GoLevelCase& c : cases) {
        readGoLine(c.go);
        EXPECT_EQ(engine.limits.strength, c.strength) << c.go;
    }
    // With the switch off, even a depth-limited go runs at full strength.
    setLevelLimited(false);
    readGoLine("go depth 5");
    EXPECT_EQ(engine.limits.strength, FULL_STRENGTH);
    // The go lines leave depth 5, a node limit and pondering in the shared engine limits. These
    // lines restore them for later tests.
    engine.limits.strength = FULL_STRENGTH;
    engine.limits.pondering = false;
    engine.limits.maxPlies = MAX_ITERATION_PLIES;
    engine.limits.nodeLimit = 0;
}

}  // namespace
