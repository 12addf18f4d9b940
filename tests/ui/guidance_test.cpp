/*
 * Checks the guidance texts the window shows. statusLineText turns the facts of the moment into
 * the line that says what the user can do now; the facts are, in order, a result text, the set-up
 * flag, the analysing flag, the thinking flag and the side to move. The How to play text is
 * matched against the menu items of the resource file, so that each key it names has a menu entry.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ui/guidance.h"

TEST(StatusLine, SaysWhatHappensNow) {
    struct Case {
        StatusFacts facts;
        std::string expected;
    };
    // A result text gets the new-game hint appended, unless the computer is still thinking, in
    // which case the thinking line is shown instead.
    const Case cases[] = {
        {{"", false, false, false, 0}, "White to move: drag a piece"},
        {{"", false, false, false, 1}, "Black to move: drag a piece"},
        {{"", false, false, true, 1}, "Brixa is thinking..."},
        {{"", false, true, true, 0}, "Brixa is analysing: Esc stops"},
        {{"White has won!", false, false, false, 1}, "White has won!  Ctrl+N starts a new game."},
        {{"White's flag fell: Black has won!", false, false, false, 0},
         "White's flag fell: Black has won!  Ctrl+N starts a new game."},
        // A computer still searching a finished game's position is thinking.
        {{"Stalemate!", false, false, true, 0}, "Brixa is thinking..."},
        {{"", true, false, false, 0},
         "Set-up: drag pieces from the palette onto the board, off it to remove them; "
         "then Ctrl+B, Ctrl+W or Ctrl+G to play"},
    };
    for (const Case& c : cases) EXPECT_EQ(statusLineText(c.facts), c.expected);
}

// Every key "How to play" names is a key of the window's menus.
TEST(HowToPlay, NamesOnlyKeysTheMenusHave) {
    std::ifstream resources(std::string(BRIXA_SOURCE_DIR) + "/ui/brixa.rc");
    ASSERT_TRUE(resources) << "ui/brixa.rc";
    std::stringstream rc;
    rc << resources.rdbuf();
    std::set<std::string> menuKeys;
    const std::string text = rc.str();
    // The pattern takes the text after a backslash-t inside a MENUITEM's quoted caption, which is
    // the key shown beside that menu entry.
    const std::regex menuKey(R"re(MENUITEM "[^"]*\\t([^"]+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), menuKey); it != std::sregex_iterator(); ++it)
        menuKeys.insert((*it)[1]);
    // With more than 20 keys required, a failed read of the menus fails here instead of once for
    // each named key.
    ASSERT_GT(menuKeys.size(), 20u);

    const std::string help = HOW_TO_PLAY_TEXT;
    // The pattern matches Ctrl or Ctrl+Shift with an arrow, Home, End or a letter, as well as Esc
    // and F1. The \b after a letter keeps capitals that begin words such as "Level" from matching.
    const std::regex namedKey(R"((?:Ctrl\+(?:Shift\+)?)?(?:Left|Right|Home|End|[A-Z])\b|Esc|F1)");
    int named = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), namedKey); it != std::sregex_iterator(); ++it) {
        const std::string key = it->str();
        // Single capitals are words of the text ("Level", "You"), unless
        // they stand alone before a tab.
        if (key.size() == 1 && help.compare(it->position() + 1, 1, "\t") != 0) continue;
        named++;
        EXPECT_TRUE(menuKeys.count(key)) << key << " is named in How to play but is no menu key";
    }
    // At least 12 keys must be found, so a help text that has lost its key names fails.
    EXPECT_GE(named, 12);
}
