/*
 * Builds the Level popup from the namedLevels table, adds one extra item when the config's
 * levelElo matches no named level, and inserts the popup before the menu bar's last menu. Item
 * identifiers run consecutively from IDM_LEVEL_FIRST, so an identifier maps to a table index by
 * subtraction. levelCommand relies on this to set the shared levelElo, move the radio check and
 * save the choice. levelMenu stays null until addLevelMenu runs, and until then levelCommand
 * refuses every command.
 */
#include "ui/levelmenu.h"

#include <cstdio>

#include "notation/config.h"
#include "search/strength.h"

namespace {

struct NamedLevel {
    const char* name;
    int elo;  // FULL_STRENGTH for the last
};

// Each step is about 300 Elo above the one before, as measured (README).
const NamedLevel namedLevels[] = {
    {"&Beginner", LEVEL_BEGINNER_ELO}, {"&Casual player", LEVEL_CASUAL_ELO}, {"C&lub player", LEVEL_CLUB_ELO},
    {"&Strong club player", LEVEL_STRONG_CLUB_ELO}, {"&Expert", LEVEL_EXPERT_ELO}, {"&Full strength", FULL_STRENGTH},
};
constexpr int NAMED_LEVELS = sizeof namedLevels / sizeof namedLevels[0];
// An Elo from brixa.ini that no named level has gets an item after them.
constexpr int OWN_LEVEL_ITEM = IDM_LEVEL_FIRST + NAMED_LEVELS;
constexpr int ITEM_TEXT_SIZE = 64;

// The own item gives back the current levelElo unchanged. Any other id is used as a table index
// without a check, so the caller must have range-checked it.
int levelOfItem(int id) { return id == OWN_LEVEL_ITEM ? levelElo : namedLevels[id - IDM_LEVEL_FIRST].elo; }

int itemOfLevel(int elo) {
    for (int i = 0; i < NAMED_LEVELS; i++)
        if (namedLevels[i].elo == elo) return IDM_LEVEL_FIRST + i;
    return OWN_LEVEL_ITEM;
}

// The last item bounds both the radio group and the accepted command range. It is OWN_LEVEL_ITEM
// when the own item was added, and the last named level otherwise.
int lastLevelItem(HMENU levels) { return (int)GetMenuItemID(levels, GetMenuItemCount(levels) - 1); }

void checkLevel(HMENU levels, int id) {
    CheckMenuRadioItem(levels, IDM_LEVEL_FIRST, (UINT)lastLevelItem(levels), (UINT)id, MF_BYCOMMAND);
}

HMENU levelMenu = nullptr;

}  // namespace

void addLevelMenu(HWND window) {
    levelMenu = CreatePopupMenu();
    char text[ITEM_TEXT_SIZE];
    for (int i = 0; i < NAMED_LEVELS; i++) {
        // The full-strength item gets no Elo column after the tab.
        if (namedLevels[i].elo == FULL_STRENGTH) snprintf(text, sizeof text, "%s", namedLevels[i].name);
        else snprintf(text, sizeof text, "%s\tElo %d", namedLevels[i].name, namedLevels[i].elo);
        AppendMenuA(levelMenu, MF_STRING, (UINT_PTR)(IDM_LEVEL_FIRST + i), text);
    }
    const int checked = itemOfLevel(levelElo);
    if (checked == OWN_LEVEL_ITEM) {
        snprintf(text, sizeof text, "From brixa.ini\tElo %d", levelElo);
        AppendMenuA(levelMenu, MF_STRING, (UINT_PTR)OWN_LEVEL_ITEM, text);
    }
    checkLevel(levelMenu, checked);
    // Before the last menu, the Info menu.
    HMENU bar = GetMenu(window);
    // Position count-1 inserts the popup before the last top-level menu.
    InsertMenuA(bar, (UINT)(GetMenuItemCount(bar) - 1), MF_BYPOSITION | MF_POPUP, (UINT_PTR)levelMenu, "&Level");
    DrawMenuBar(window);
}

bool levelCommand(HWND window, int id) {
    if (!levelMenu || id < IDM_LEVEL_FIRST || id > lastLevelItem(levelMenu)) return false;
    levelElo = levelOfItem(id);
    checkLevel(levelMenu, id);
    // The new level and its check mark stay in effect even when saving fails; the failure is only
    // reported.
    if (!saveConfigElo(CONFIG_FILE_NAME, levelElo))
        MessageBoxA(window, "The level could not be kept in brixa.ini.", "Error", MB_OK | MB_ICONEXCLAMATION);
    return true;
}
