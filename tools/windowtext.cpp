// Test helper for the Windows build: prints what a window shows, so that the
// window tests can read message boxes and dialogs that offer no clipboard.
//   windowtext "caption"
// For every visible top-level window with that exact caption a line
// "window|handle", then one line per child control, "class|id|text", and
// for a list box one line per item, "item|text". Exits with 3 when no such
// window is open, so that a caller can tell that from a failure to run.
// A window with a menu bar also gets one line per command of its menus,
// "menu|id|checked|text" ("checked" empty when the item is not).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

constexpr int NONE_OPEN = 3;
// Longer texts are cut; the tests look at short ones.
constexpr int TEXT_SIZE = 1024;

static const char* wantedCaption;
static std::vector<HWND> found;

static BOOL CALLBACK findTopLevel(HWND window, LPARAM) {
    char caption[TEXT_SIZE];
    if (IsWindowVisible(window) && GetWindowTextA(window, caption, sizeof caption) >= 0 &&
        strcmp(caption, wantedCaption) == 0)
        found.push_back(window);
    return TRUE;
}

// The texts travel between processes as wide strings: Wine hands an ANSI
// buffer of a list box over only as far as it is already filled.
static void narrow(const wchar_t* wide, char* text) {
    if (!WideCharToMultiByte(CP_ACP, 0, wide, -1, text, TEXT_SIZE, nullptr, nullptr)) text[0] = '\0';
}

static BOOL CALLBACK printChild(HWND child, LPARAM) {
    char className[64], text[TEXT_SIZE];
    wchar_t wide[TEXT_SIZE];
    GetClassNameA(child, className, sizeof className);
    // Asked by message, as another process's edit keeps its text to itself.
    wide[0] = 0;
    SendMessageW(child, WM_GETTEXT, TEXT_SIZE, (LPARAM)wide);
    narrow(wide, text);
    printf("%s|%d|%s\n", className, GetDlgCtrlID(child), text);
    if (_stricmp(className, "ListBox") == 0) {
        LRESULT count = SendMessageW(child, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; i++) {
            LRESULT length = SendMessageW(child, LB_GETTEXTLEN, (WPARAM)i, 0);
            if (length < 0 || length >= TEXT_SIZE) continue;
            wide[0] = 0;
            SendMessageW(child, LB_GETTEXT, (WPARAM)i, (LPARAM)wide);
            narrow(wide, text);
            printf("item|%s\n", text);
        }
    }
    return TRUE;
}

static void printMenu(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        wchar_t wide[TEXT_SIZE];
        char text[TEXT_SIZE];
        MENUITEMINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = wide;
        info.cch = TEXT_SIZE;
        if (!GetMenuItemInfoW(menu, (UINT)i, TRUE, &info)) continue;
        if (info.hSubMenu) {
            printMenu(info.hSubMenu);
            continue;
        }
        narrow(wide, text);
        printf("menu|%u|%s|%s\n", info.wID, (info.fState & MFS_CHECKED) ? "checked" : "", text);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: windowtext caption\n");
        return 2;
    }
    wantedCaption = argv[1];
    EnumWindows(findTopLevel, 0);
    for (HWND window : found) {
        printf("window|%p\n", (void*)window);
        EnumChildWindows(window, printChild, 0);
        if (HMENU menu = GetMenu(window)) printMenu(menu);
    }
    fflush(stdout);
    return found.empty() ? NONE_OPEN : 0;
}
