#include "ui/dialogs.h"

#include <cstdio>

#include "book/book.h"
#include "engine/position.h"
#include "notation/movetext.h"
#include "search/driver.h"
#include "search/timecontrol.h"
#include "search/transposition.h"
#include "ui/dialogtext.h"
#include "ui/mainwindow.h"
#include "ui/resource.h"
#include "ui/windowstate.h"

static void showError(HWND dialog, const char* text) {
    MessageBoxA(dialog, text, "Error", MB_OK);
}

static void readEdit(HWND dialog, int id, char* text, int size) {
    GetDlgItemTextA(dialog, id, text, size);
}

static INT_PTR CALLBACK timeControlProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        char text[32];
        formatTimeText(timeLimit, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_TIME_EDIT, text);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_OK) {
            char text[TIME_TEXT_MAX + 1];
            readEdit(dialog, IDC_TIME_EDIT, text, sizeof text);
            TimeDialogValue v = readTimeText(text);
            if (*v.error) showError(dialog, v.error);
            else if (v.perft) perftDepth = v.perftDepth;
            else timeLimit = v.timeLimit;
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
    }
    return FALSE;
}

void timeControlDialog(HWND owner) { DialogBoxA(appInstance, "TMCTRL", owner, timeControlProc); }

static int chosenEpdNumber;

static INT_PTR CALLBACK epdNumberProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDC_OK) {
        char text[NUMBER_TEXT_MAX + 1];
        readEdit(dialog, IDC_EPD_EDIT, text, sizeof text);
        if (readDialogNumber(text, chosenEpdNumber)) {
            EndDialog(dialog, 1);
        } else {
            showError(dialog, WRONG_FORMAT);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

bool epdNumberDialog(HWND owner, int& number) {
    if (DialogBoxA(appInstance, "EPDNR", owner, epdNumberProc) != 1) return false;
    number = chosenEpdNumber;
    return true;
}

static INT_PTR CALLBACK hashSizeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, IDC_HASH_EDIT, hashSizeEntries / HASH_ENTRIES_PER_MB, TRUE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDC_OK) {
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
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void hashSizeDialog(HWND owner) { DialogBoxA(appInstance, "HASHTABLESIZE", owner, hashSizeProc); }

static INT_PTR CALLBACK resignValueProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDlgItemInt(dialog, IDC_RESIGN_EDIT, (UINT)resignValue, TRUE);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDC_OK) {
        char text[NUMBER_TEXT_MAX + 1];
        readEdit(dialog, IDC_RESIGN_EDIT, text, sizeof text);
        int centipawns;
        const char* error = readResignText(text, centipawns);
        if (*error) showError(dialog, error);
        else resignValue = centipawns;
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void resignValueDialog(HWND owner) { DialogBoxA(appInstance, "RESIGNVALUE", owner, resignValueProc); }

static void fillMoveList(HWND list) {
    const Position& p = gamePosition;
    char line[64] = "";
    int pair = 0;
    for (int k = 0; k < p.plyCount; k++) {
        char text[MOVE_TEXT_SIZE];
        Move m = p.moveHistory[k];
        if (k % 2 == 0) {
            pair++;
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

static INT_PTR CALLBACK moveListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        fillMoveList(GetDlgItem(dialog, IDC_MOVE_LIST));
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDC_OK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

void moveListDialog(HWND owner) { DialogBoxA(appInstance, "DLGBX", owner, moveListProc); }
