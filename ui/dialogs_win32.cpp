/*
 * Runs the program's modal dialogs through one shared dialog procedure. Each public function
 * passes a pair of fill and accept callbacks by address through DialogBoxParamA, and the procedure
 * keeps that address in the dialog's user data for later commands. Fill callbacks copy the engine
 * limits, game clock, hash size or resign value into controls. Accept callbacks parse the typed
 * text, show a message box on bad input and write the shared globals. Only the EPD dialog returns
 * a nonzero result.
 */
#include "ui/dialogs.h"

#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "engine/position.h"
#include "notation/movetext.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "ui/dialogtext.h"
#include "ui/gameclock.h"
#include "ui/mainwindow.h"
#include "ui/resource.h"
#include "ui/windowstate.h"

static void showError(HWND dialog, const char* text) {
    MessageBoxA(dialog, text, "Error", MB_OK);
}

static void readEdit(HWND dialog, int id, char* text, int size) {
    GetDlgItemTextA(dialog, id, text, size);
}

// The option dialogs and the move list share one procedure: `fill` sets the
// controls when the dialog opens, `accept` reads them on OK and gives the
// dialog's result. Cancel and Esc change nothing and give 0.
struct EntryDialog {
    void (*fill)(HWND dialog);
    INT_PTR (*accept)(HWND dialog);
};

static INT_PTR CALLBACK entryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The callback pair lives in the caller's frame; this is enough because the modal
        // DialogBoxParamA returns only after EndDialog.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        const EntryDialog* entry = (const EntryDialog*)lParam;
        if (entry->fill) entry->fill(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const EntryDialog* entry = (const EntryDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    if (LOWORD(wParam) == IDC_OK) {
        // Whatever accept returns, the dialog closes. A shown error therefore also ends the
        // dialog, with 0; a null accept, as in the move list, gives 0.
        EndDialog(dialog, entry->accept ? entry->accept(dialog) : 0);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

static INT_PTR runEntryDialog(HWND owner, const char* resource, const EntryDialog& entry) {
    return DialogBoxParamA(appInstance, resource, owner, entryDialogProc, (LPARAM)&entry);
}

static void fillTimeControl(HWND dialog) {
    char text[32];
    formatTimeText(engine.limits.timeLimit, text, sizeof text);
    SetDlgItemTextA(dialog, IDC_TIME_EDIT, text);
    formatClockText(gameClock, text, sizeof text);
    SetDlgItemTextA(dialog, IDC_CLOCK_EDIT, text);
}

// The clock's text: a changed control starts both clocks afresh at the
// present position; the same text leaves running clocks as they are.
static bool acceptClock(HWND dialog) {
    // The current clock and the wanted one are compared by their formatted texts, not by the raw
    // typed text.
    char text[TIME_TEXT_MAX + 1], before[TIME_TEXT_MAX + 1];
    readEdit(dialog, IDC_CLOCK_EDIT, text, sizeof text);
    int64_t baseMs, incrementMs;
    const char* error = readClockText(text, baseMs, incrementMs);
    if (*error) {
        showError(dialog, error);
        return false;
    }
    formatClockText(gameClock, before, sizeof before);
    GameClock wanted;
    // Ply 0 is used only to format the wanted control; the real clock is reset at the present ply
    // count, and only when the texts differ.
    setClockControl(wanted, baseMs, incrementMs, 0);
    formatClockText(wanted, text, sizeof text);
    if (strcmp(text, before) != 0) setClockControl(gameClock, baseMs, incrementMs, engine.game.position.plyCount);
    return true;
}

static INT_PTR acceptTimeControl(HWND dialog) {
    char text[TIME_TEXT_MAX + 1];
    readEdit(dialog, IDC_TIME_EDIT, text, sizeof text);
    TimeDialogValue v = readTimeText(text);
    // The clock field is read only when the time field holds a plain number of seconds. A bad
    // clock text returns before the time limit is stored, so both settings stay unchanged. A perft
    // entry or a time error leaves the clock field unread.
    if (!*v.error && !v.perft && !acceptClock(dialog)) return 0;
    if (*v.error) showError(dialog, v.error);
    else if (v.perft) perftDepth = v.perftDepth;
    else engine.limits.timeLimit = v.timeLimit;
    return 0;
}

void timeControlDialog(HWND owner) { runEntryDialog(owner, "TMCTRL", {fillTimeControl, acceptTimeControl}); }

static int chosenEpdNumber;

static INT_PTR acceptEpdNumber(HWND dialog) {
    char text[NUMBER_TEXT_MAX + 1];
    readEdit(dialog, IDC_EPD_EDIT, text, sizeof text);
    // Returning 1 marks success; Cancel, Esc and a parse error all give 0, so the stored number is
    // used only after a real parse.
    if (readDialogNumber(text, chosenEpdNumber)) return 1;
    showError(dialog, WRONG_FORMAT);
    return 0;
}

bool epdNumberDialog(HWND owner, int& number) {
    // chosenEpdNumber is copied out only on result 1, so a cancelled dialog leaves the caller's
    // number untouched.
    if (runEntryDialog(owner, "EPDNR", {nullptr, acceptEpdNumber}) != 1) return false;
    number = chosenEpdNumber;
    return true;
}

static void fillHashSize(HWND dialog) {
    // The field shows whole megabytes, the entry count divided by the entries per megabyte.
    SetDlgItemInt(dialog, IDC_HASH_EDIT, hashSizeEntries / HASH_ENTRIES_PER_MB, TRUE);
}

static INT_PTR acceptHashSize(HWND dialog) {
    char text[NUMBER_TEXT_MAX + 1];
    readEdit(dialog, IDC_HASH_EDIT, text, sizeof text);
    int megabytes;
    const char* error = readHashSizeText(text, megabytes);
    if (*error) {
        showError(dialog, error);
    } else if ((uint32_t)megabytes * HASH_ENTRIES_PER_MB != hashSizeEntries) {
        hashSizeEntries = (uint32_t)megabytes * HASH_ENTRIES_PER_MB;
        hashAllocate();
        if (useInternalBook) loadInternalBook();
    }
    return 0;
}

void hashSizeDialog(HWND owner) { runEntryDialog(owner, "HASHTABLESIZE", {fillHashSize, acceptHashSize}); }

// The TRUE flag makes the control show the value as signed.
static void fillResignValue(HWND dialog) { SetDlgItemInt(dialog, IDC_RESIGN_EDIT, (UINT)resignValue, TRUE); }

static INT_PTR acceptResignValue(HWND dialog) {
    char text[NUMBER_TEXT_MAX + 1];
    readEdit(dialog, IDC_RESIGN_EDIT, text, sizeof text);
    int centipawns;
    const char* error = readResignText(text, centipawns);
    if (*error) showError(dialog, error);
    else resignValue = centipawns;
    return 0;
}

void resignValueDialog(HWND owner) { runEntryDialog(owner, "RESIGNVALUE", {fillResignValue, acceptResignValue}); }

// Even plies open a numbered line and odd plies append to it. A line is added after each odd ply,
// or after the last ply when that one is even. For example, three plies give "  1. A  B" and "  2.
// C", where A, B and C are the move texts.
static void fillMoveList(HWND list) {
    const Position& p = engine.game.position;
    char line[64] = "";
    int pair = 0;
    for (int k = 0; k < p.plyCount; k++) {
        char text[MOVE_TEXT_SIZE];
        Move m = p.moveHistory[k];
        if (k % 2 == 0) {
            pair++;
            // A null move in the first slot of a pair prints "..." in its place.
            if (m == NULL_MOVE) {
                snprintf(line, sizeof line, "%3d. ... ", pair);
            } else {
                moveToText(text, m);
                snprintf(line, sizeof line, "%3d. %s", pair, text);
            }
        } else {
            moveToText(text, m);
            size_t used = strlen(line);
            snprintf(line + used, sizeof line - used, "  %s", text);
        }
        if (k % 2 == 1 || k == p.plyCount - 1) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
    }
}

static void fillMoveListDialog(HWND dialog) { fillMoveList(GetDlgItem(dialog, IDC_MOVE_LIST)); }

void moveListDialog(HWND owner) { runEntryDialog(owner, "DLGBX", {fillMoveListDialog, nullptr}); }
