/*
 * Tests the configuration reader and the saving of the Elo level against files written into a
 * scratch directory. parse writes the text as the configuration file and reads it back, and
 * summary turns the settings into one string of "key=value" words, so each case checks a whole
 * file at once. The cases pin down several rules: keys match whatever their case, settings keep
 * file order with repeats, and missing, malformed, negative or overlong values fall back to a
 * default or are clamped. Other tests cover overlong words, a missing file, and saveConfigElo
 * rewriting the file around the other words.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "notation/config.h"
#include "support/notation_support.h"

namespace {

// The file is written and read while scratch is alive, so each call reads just the text it was
// given; even the empty text gives a file, which is why every case expects found.
ConfigFile parse(const std::string& text) {
    ScratchDirectory scratch;
    writeTextFile(CONFIG_FILE_NAME, text);
    return readConfigFile(CONFIG_FILE_NAME);
}

// The settings as "key=value" words, for comparing a whole file at once.
std::string summary(const ConfigFile& config) {
    // Indexed by s.key, so the order must follow the CONFIG_ key numbering; a new key needs its
    // name at the matching place here.
    static const char* const names[] = {"ht", "resign", "egtbdir", "bookfile", "nointernalbook", "threads", "overhead", "elo"};
    std::string text;
    for (const ConfigSetting& s : config.settings) {
        text += text.empty() ? "" : " ";
        text += names[s.key];
        // Number keys show their number and word keys show their word, so "egtbdir" with nothing
        // after it reads "egtbdir=", and nointernalbook shows only its name.
        if (s.key == CONFIG_HT || s.key == CONFIG_RESIGN || s.key == CONFIG_THREADS || s.key == CONFIG_OVERHEAD ||
            s.key == CONFIG_ELO)
            text.append("=").append(std::to_string(s.number));
        if (s.key == CONFIG_EGTBDIR || s.key == CONFIG_BOOKFILE) text.append("=").append(s.word);
        // The flags follow the value the reader kept, e.g. "ht -5" gives "ht=1(below 0)": the
        // default 1 together with the reason.
        if (s.valueTooLong) text += "(too long)";
        if (s.valueNegative) text += "(below 0)";
    }
    return text;
}

// One file's text and the summary its settings must give.
struct ConfigCase {
    const char* file;
    const char* settings;
};

class ConfigReader : public testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigReader, RecordsTheKeysInFileOrder) {
    const ConfigFile config = parse(GetParam().file);
    EXPECT_TRUE(config.found);
    EXPECT_EQ(summary(config), GetParam().settings) << GetParam().file;
}

// At 120 characters this is expected to be too long, while LONGEST_WORD is exactly CONFIG_WORD_MAX
// characters, the longest word still kept.
const std::string LONG_WORD(120, 'w');
const std::string LONGEST_WORD(CONFIG_WORD_MAX, 'w');

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigReader,
    testing::Values(
        ConfigCase{"HT 64 Resign 500", "ht=64 resign=500"},
        // The level: 0 (full strength) for what is no Elo; the start-up
        // clamps the rest into the range.
        ConfigCase{"elo 1200", "elo=1200"},
        ConfigCase{"ELO 0 elo 99999999999", "elo=0 elo=1000000000"},
        ConfigCase{"elo -5", "elo=0(below 0)"},
        ConfigCase{"elo strong ht 4", "elo=0 ht=4"},
        ConfigCase{"elo", "elo=0"},
        ConfigCase{"ht 0\nresign 0\n", "ht=1 resign=900"},
        ConfigCase{"hT\t32\n\nrESIGN   750", "ht=32 resign=750"},
        ConfigCase{"ht=8 resign= 700 ht8 resign", "resign=900"},
        ConfigCase{"ht", "ht=1"},
        ConfigCase{"resign 600 ht", "resign=600 ht=1"},
        ConfigCase{"ht abc resign 300", "ht=1 resign=300"},
        ConfigCase{"ht resign 300", "ht=1 resign=300"},
        ConfigCase{"ht 64MB resign 250cp", "ht=64 resign=250"},
        ConfigCase{"ht -5 resign -200", "ht=1(below 0) resign=900(below 0)"},
        ConfigCase{"ht -0 resign -0", "ht=1 resign=900"},
        ConfigCase{"ht 99999999999999999999 resign 99999999999999", "ht=65535 resign=1000000000"},
        ConfigCase{"egtbdir C:\\tb\\nalimov bookfile my.bin NoInternalBook", "egtbdir=C:\\tb\\nalimov bookfile=my.bin nointernalbook"},
        ConfigCase{"comment words are skipped: the hash is ht 16", "ht=16"},
        ConfigCase{"bookfile ht 16", "bookfile=ht"},
        ConfigCase{"egtbdir", "egtbdir="},
        ConfigCase{"nointernalbook nointernalbooks", "nointernalbook"},
        ConfigCase{"Threads 2 ht 16", "threads=2 ht=16"},
        // The move overhead in milliseconds, 0 to 5000; 50 without a value.
        ConfigCase{"overhead 300 Overhead 0 overhead -5 overhead 99999 overhead x overhead",
                   "overhead=300 overhead=0 overhead=50(below 0) overhead=5000 overhead=50 overhead=50"},
        ConfigCase{"threads 0 threads -3 threads x threads", "threads=1 threads=1(below 0) threads=1 threads=1"},
        ConfigCase{"threads 65 threads 99999999999999999999", "threads=64 threads=64"},
        ConfigCase{"", ""}));

// An overlong value is flagged and not used: "ht" with 150 digits gives the default 1, unlike 20
// digits, which clamp to 65535. Overlong unknown words are skipped without upsetting the keys
// around them.
TEST(ConfigReader, LongWordsAreNotUsed) {
    EXPECT_EQ(summary(parse("bookfile " + LONG_WORD + " ht 4")), "bookfile=(too long) ht=4");
    EXPECT_EQ(summary(parse("egtbdir " + LONG_WORD)), "egtbdir=(too long)");
    EXPECT_EQ(summary(parse("ht " + std::string(150, '7') + " resign 5")), "ht=1(too long) resign=5");
    EXPECT_EQ(summary(parse(LONG_WORD + " ht 2 " + LONG_WORD)), "ht=2");
    EXPECT_EQ(summary(parse("bookfile " + LONGEST_WORD)), "bookfile=" + LONGEST_WORD);
}

// No file is written here, so nothing is found and there are no settings.
TEST(ConfigReader, MissingFileIsReportedAsNotFound) {
    ScratchDirectory scratch;
    const ConfigFile config = readConfigFile(CONFIG_FILE_NAME);
    EXPECT_FALSE(config.found);
    EXPECT_TRUE(config.settings.empty());
}

// The window keeps its level in the file: the other words stay, each old
// "elo" with its number goes, one "elo N" line ends the file, and the file reads back so.
TEST(ConfigFileLevel, IsSavedKeepingTheRest) {
    // Each old "elo" goes with its number, leaving the blanks around it: "ht 64 elo 2000 egtbdir
    // tb" keeps two spaces, and "ELO 800" alone leaves an empty line. CRLF endings come back as
    // "\n".
    struct SaveCase {
        const char* before;  // nullptr: no file yet
        const char* after;
    };
    const SaveCase cases[] = {
        {nullptr, "elo 1200\n"},
        {"", "elo 1200\n"},
        {"ht 64\nresign 500", "ht 64\nresign 500\nelo 1200\n"},
        {"resign 900\nelo 1400\n", "resign 900\nelo 1200\n"},
        {"ELO 800\nht 64\n", "\nht 64\nelo 1200\n"},
        {"ht 64 elo 2000 egtbdir tb\n# my Elo here\n", "ht 64  egtbdir tb\n# my Elo here\nelo 1200\n"},
        {"bookfile elo.bin elo -3 threads 2\r\n", "bookfile elo.bin  threads 2\nelo 1200\n"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.before ? c.before : "(no file)");
        ScratchDirectory scratch;
        if (c.before) writeTextFile(CONFIG_FILE_NAME, c.before);
        ASSERT_TRUE(saveConfigElo(CONFIG_FILE_NAME, 1200));
        EXPECT_EQ(readTextFile(CONFIG_FILE_NAME), c.after);
        // Reading the saved file must give the new level as the last setting, so it wins over any
        // earlier one.
        const ConfigFile config = readConfigFile(CONFIG_FILE_NAME);
        ASSERT_FALSE(config.settings.empty());
        EXPECT_EQ(config.settings.back().key, CONFIG_ELO);
        EXPECT_EQ(config.settings.back().number, 1200);
    }
}

// A folder in the file's place cannot be replaced: said, and left alone.
TEST(ConfigFileLevel, UnwritableFileIsSaid) {
    // A folder with something inside stands where the file should be; saveConfigElo must fail and
    // leave the inner folder in place.
    ScratchDirectory scratch;
    std::filesystem::create_directory(CONFIG_FILE_NAME);
    std::filesystem::create_directory(std::string(CONFIG_FILE_NAME) + "/inside");
    EXPECT_FALSE(saveConfigElo(CONFIG_FILE_NAME, 1200));
    EXPECT_TRUE(std::filesystem::is_directory(std::string(CONFIG_FILE_NAME) + "/inside"));
}

}  // namespace
