/*
 * Carries out the menu commands and hands the game to the background search and back. A computer
 * move goes from onComputerToMove to startWorkerThread, which greys the menu; the worker's end
 * posts MSG_COMPUTER_MOVED. onComputerMoved then joins the worker, gives back the menu and the
 * time limit, settles the clock and shows the move. A hint takes the same path through hintCommand
 * and onHintDone, which put back what the hint's search changed. While thinking is set the worker
 * owns engine.game, so runCommand lets only Stop and Analyze through.
 */
#include "ui/commands.h"

#include <commdlg.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "book/book.h"
#include "egtb/syzygy.h"
#include "egtb/tablebase.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/perft.h"
#include "eval/evaluate.h"
#include "notation/epd.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "notation/pgn.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "platform/platform.h"
#include "protocol/gamereset.h"
#include "protocol/startup.h"
#include "search/driver.h"
#include "search/ordertables.h"
#include "search/engine.h"
#include "search/transposition.h"
#include "ui/analysiswindow.h"
#include "ui/boardview.h"
#include "ui/boardmarks.h"
#include "ui/dialogs.h"
#include "ui/gameclock.h"
#include "ui/guidance.h"
#include "ui/mainwindow.h"
#include "ui/movelines.h"
#include "ui/positionedit.h"
#include "ui/resource.h"
#include "ui/searchworker.h"
#include "ui/thinkingview.h"
#include "ui/windowstate.h"

// The short pause before a search or redraw, and how long the computer's move line stays on the
// board before the full redraw.
constexpr int SHORT_PAUSE_MS = 100;
constexpr int MOVE_LINE_PAUSE_MS = 800;
// Clipboard text of this length or more is no position.
constexpr int CLIPBOARD_TEXT_MAX = 200;
// Printing in tenths of a millimetre: the first line and the line step.
constexpr int PRINT_LEFT = -700;
// With MM_LOMETRIC and the origin at the page centre, PRINT_LEFT is 7 cm left of the centre and
// PRINT_TOP 11 cm above it, since y grows upward in that mode; each move pair is printed 3.5 mm
// lower than the one before.
constexpr int PRINT_TOP = 1100;
constexpr int PRINT_LINE_STEP = 35;
// A game from a set-up position stays out of the book.
constexpr int BOOK_LEFT = 50;
// The longest hint search: two seconds, in the search's units before the
// window's time factor of one half.
constexpr float HINT_TIME_LIMIT = 400.0f;

// The window's time per move, kept while a search of its own (the clock's
// budget, a hint) runs with another limit.
static float savedTimeLimit = -1.0f;
// Only the first call of a pair saves, so a second override in a row still keeps the window's own
// limit; -1 marks that nothing is saved.
static void useTimeLimit(float limit) {
    if (savedTimeLimit < 0) savedTimeLimit = engine.limits.timeLimit;
    engine.limits.timeLimit = limit;
}
// Does nothing when nothing is saved, so every end of a search may call it, whether or not it set
// a limit of its own.
static void restoreTimeLimit() {
    if (savedTimeLimit < 0) return;
    engine.limits.timeLimit = savedTimeLimit;
    savedTimeLimit = -1.0f;
}
// The game's length when the computer's search started: a move it played
// is one more.
static int pliesBeforeSearch = 0;

// The box is modal: the call returns only once the person has closed it.
static void message(HWND window, const char* text, const char* caption, UINT flags = MB_OK) {
    MessageBoxA(window, text, caption, flags);
}

// Invalidates the whole client area and erases its background; the paint itself comes later from
// the message queue.
static void redraw(HWND window) { InvalidateRect(window, nullptr, TRUE); }

// The readers report what they cannot use through the error routine, which
// in the window ends the program. A bad file or clipboard text is no reason
// for that: while one is read, its reports are shown as errors and the
// window stays.
static void showReaderReport(const char* text) { MessageBoxA(mainWindow, text, "Error", MB_OK | MB_ICONSTOP); }
// Swaps the reporter's error routine for the message box for the lifetime of the object. The
// destructor puts the saved routine back when the block is left, including an early return. The
// saved routine is read before the constructor body replaces it.
struct ReaderReportsShown {
    void (*saved)(const char*) = reporter.error;
    ReaderReportsShown() { reporter.error = showReaderReport; }
    ~ReaderReportsShown() { reporter.error = saved; }
};

// A game without a start position counts from the initial position: a copy of the current position
// is reset to it. The move lines are then rebuilt from that start to the current position,
// together with whether the game ended in mate and the computer's last score.
void rebuildMoveText() {
    const Game& game = engine.game;
    auto start = std::make_unique<Position>(game.start ? *game.start : game.position);
    if (!game.start) resetToStartPosition(*start);
    buildMoveLines(*start, game.position, game.result == BLACK_MATED || game.result == WHITE_MATED, lastComputerScore);
}

void sideToMoveFromParity() {
    const Position& game = engine.game.position;
    // Nothing is done when the side to move already matches the ply parity; for example, plyCount
    // 3 means side 1 is to move. Otherwise a corrected copy replaces the engine's position.
    if (game.sideToMove == (game.plyCount & 1)) return;
    auto p = std::make_unique<Position>(game);
    setSideToMove(*p, p->plyCount & 1);
    replacePosition(engine, *p);
}

void greyMenu(HWND window, bool grey) {
    HMENU menu = GetMenu(window);
    // IDM_STOP keeps its state, so Stop stays available while the rest is greyed.
    for (int id = IDM_FIRST; id <= IDM_LAST; id++) {
        if (id == IDM_STOP) continue;
        EnableMenuItem(menu, (UINT)id, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
    }
    // IDM_HINT lies outside IDM_FIRST to IDM_LAST, as runCommand's range check shows, so it is set
    // on its own.
    EnableMenuItem(menu, IDM_HINT, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
    // Without DrawMenuBar the changed states would not show on the menu bar until it is next
    // drawn.
    DrawMenuBar(window);
}

static void checkItem(HWND window, int id, bool on) {
    CheckMenuItem(GetMenu(window), (UINT)id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void startNewGame() {
    computerResignedShown = false;
    // A new game shows White at the bottom, with no analysis window and no score from the game
    // before.
    flipView = false;
    if (analyzeMode) {
        analyzeMode = false;
        closeAnalysisWindow();
    }
    engine.search->rootBestMove = 0;
    clearThinkingShown();
    lastComputerScore = 0;
    setUpGamePosition(true);
    // Random mode reseeds rand from the tick count.
    if (randomMode) srand(tickCount());
    // The book goes over what the table holds; a new game does not clear it.
    if (useInternalBook) loadInternalBook();
    machineToMove = false;
    // The computer takes Black in a new game but does not start until asked.
    machineColour = BLACK;
    epdMode = false;
    maximumGameLength = 0;
    // The clock is reset to the new game's ply count, so clock positions line up with the fresh
    // record.
    resetClock(gameClock, engine.game.position.plyCount);
    rebuildMoveText();
}

// The edited board becomes the start of the game record.
void leaveSetUpMode() {
    // Nothing happens outside set-up mode.
    if (!setUpMode) return;
    setUpMode = false;
    auto p = std::make_unique<Position>(engine.game.position);
    // Material is recomputed from the edited board before the record restarts from it.
    computeMaterial(*p);
    restartGameRecord(*p);
    continueFrom(engine, *p);
}

bool endOfGameTest(HWND window) {
    // A result already set ends at once. Otherwise the repetition and no-legal-move tests run, and
    // when either finds the end the window is redrawn to show it.
    if (gameOver(engine.game)) return true;
    if (repetitionTest(engine.game) || noLegalMoveTest(engine.game)) {
        redraw(window);
        return true;
    }
    return false;
}

// The callback handed to the worker only posts a message; onComputerMoved does the rest on the
// window's thread.
static void postComputerMoved(void* window) { PostMessageA((HWND)window, MSG_COMPUTER_MOVED, 0, 0); }

static void startWorkerThread(HWND window) {
    greyMenu(window, true);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // If startSearchWorker fails, the menu is enabled again at once.
    if (!startSearchWorker(postComputerMoved, window)) greyMenu(window, false);
    showStatusLine();
}

void onComputerToMove(HWND window) {
    // The message is ignored unless the computer is to move, no loaded position is waiting, and no
    // search runs.
    if (!machineToMove || positionLoaded || thinking.load()) return;
    // At the end of the game the clock stops and no search starts.
    if (endOfGameTest(window)) {
        stopClock(gameClock, tickCount());
        return;
    }
    // No extra time is carried into this search.
    engine.limits.extraTime = 0;
    sleepMilliseconds(SHORT_PAUSE_MS);
    const Position& p = engine.game.position;
    if (gameClock.on) {
        // On a clock the computer plans its move on what it has left.
        startClock(gameClock, p.sideToMove, tickCount());
        useTimeLimit(clockTimeLimit(clockLeft(gameClock, p.sideToMove, tickCount()), gameClock.incrementMs));
    }
    // Remembered so that onComputerMoved can tell a played move (one ply more) from a search that
    // ended without one.
    pliesBeforeSearch = p.plyCount;
    startWorkerThread(window);
    // When the worker did not start, the clock's time limit must not outlive this call.
    if (!thinking.load()) restoreTimeLimit();
}

// The side whose clock ran out has lost; a computer that was still
// thinking then has its move taken back.
static void flagFell(HWND window, int colour) {
    // The GAME_OVER result stops further computer moves, and clearing pendingComputerMove keeps
    // the next paint from posting one.
    flagFalls(gameClock, colour);
    engine.game.result = GAME_OVER;
    machineToMove = false;
    pendingComputerMove = false;
    rebuildMoveText();
    redraw(window);
}

void onClockTick(HWND window) {
    if (!gameClock.on) return;
    // forceSearchStop is sent only once per search; stopSent is cleared again on every tick
    // without a search.
    static bool stopSent = false;
    const uint32_t now = tickCount();
    if (!thinking.load()) {
        stopSent = false;
        // A game that ended with its clock still running has the clock stopped on the next tick.
        if (gameOver(engine.game) && gameClock.running >= 0) stopClock(gameClock, now);
    }
    // A colour of 0 or more is the side whose time has run out; a negative value means no flag has
    // fallen.
    const int flag = flagFalling(gameClock, now);
    if (flag >= 0) {
        // The search's end (its move or hint) settles the flag.
        if (!thinking.load()) {
            flagFell(window, flag);
            return;
        }
        if (!stopSent) forceSearchStop();
        stopSent = true;
    }
    drawClocks(window);
}

void onComputerMoved(HWND window) {
    // The time is taken before the join, so the wait for the worker is not charged to the mover.
    const uint32_t moved = tickCount();
    joinWorker();
    greyMenu(window, false);
    restoreTimeLimit();
    *displayPosition = engine.game.position;
    // The driver's resignation, read once the worker has ended.
    if (computerResigned) {
        // The resignation is kept for display and the driver's flag is cleared, so it is shown
        // once per resignation.
        computerResignedShown = true;
        computerResigned = false;
    }
    // The score line keeps its variation but takes the search's last score.
    ThinkingShown shown = thinkingShown();
    setThinkingShown(engine.search->lastScore, shown.variation);
    lastComputerScore = engine.search->lastScore;
    // When the computer is no longer to move, a position was loaded, or a search still runs, only
    // a redraw follows.
    if (!machineToMove || positionLoaded || thinking.load()) {
        redraw(window);
        return;
    }
    // The stop flag is cleared so that the next search is not stopped at once.
    engine.limits.stop = false;
    epdMode = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    machineToMove = false;
    // Analysis plays no move, so clock handling and the move line are skipped.
    if (analyzeMode) {
        redraw(window);
        return;
    }
    const Position& game = engine.game.position;
    // For example, a search that began at 20 plies and a game now at 21 means a move was played.
    // The mover is then the side no longer to move.
    const bool played = game.plyCount == pliesBeforeSearch + 1;
    const int mover = game.sideToMove ^ 1;
    // A played move counts only if the mover still had time left at the moment the search ended.
    if (played && gameClock.on && clockLeft(gameClock, mover, moved) <= 0) {
        // Too late: the move does not count.
        takeBack(engine, 1);
        *displayPosition = engine.game.position;
        flagFell(window, mover);
        return;
    }
    if (played) {
        // The move's time is charged to the mover before the clock stops.
        clockAfterMove(gameClock, mover, game.plyCount, moved);
        // The pause that shows the move is nobody's time.
        stopClock(gameClock, moved);
    } else {
        stopClock(gameClock, moved);
    }
    // The red line of the last move shows for MOVE_LINE_PAUSE_MS before the full redraw covers it.
    if (game.plyCount > 0) drawMoveLine(window, game.moveHistory[game.plyCount - 1]);
    sleepMilliseconds(MOVE_LINE_PAUSE_MS);
    showScore = true;
    rebuildMoveText();
    redraw(window);
    // The opponent's clock starts only after a played move in a game that is still on.
    if (!endOfGameTest(window) && played) startClock(gameClock, mover ^ 1, tickCount());
}

static void machinePlays(HWND window, int colour) {
    // The result is cleared and any board being edited becomes the game before the computer takes
    // a colour.
    engine.game.result = GAME_ON;
    leaveSetUpMode();
    // With Black to move at ply zero, the record is restarted from this position before
    // sideToMoveFromParity derives the side from the ply count.
    if (engine.game.position.sideToMove == BLACK && engine.game.position.plyCount == 0) {
        auto p = std::make_unique<Position>(engine.game.position);
        restartGameRecord(*p);
        continueFrom(engine, *p);
    }
    machineColour = colour;
    checkItem(window, IDM_MACHINE_BLACK, colour == BLACK);
    checkItem(window, IDM_MACHINE_WHITE, colour == WHITE);
    positionLoaded = false;
    maximumGameLength = 0;
    userMakesAllMoves = false;
    sideToMoveFromParity();
    // The computer moves at once only when its colour is the one to move.
    machineToMove = engine.game.position.sideToMove == machineColour;
    rebuildMoveText();
    redraw(window);
    // When the person is to move, a box asks for their move and the computer waits for it.
    if (!machineToMove) {
        message(window, colour == BLACK ? "Please move a white piece" : "Please move a black piece",
                "You are to move");
        return;
    }
    pendingComputerMove = false;
    // The computer's move is posted rather than started here, so the redraw above is painted
    // first.
    PostMessageA(window, MSG_COMPUTER_TO_MOVE, 0, 0);
}

static void setUpNewPosition(HWND window) {
    // The answer is IDYES or IDNO.
    int empty = MessageBoxA(window, "Start with empty board?", "Click on Yes or No", MB_YESNO);
    auto fresh = std::make_unique<Position>(engine.game.position);
    setUpPosition(*fresh, false);
    // An empty board still gets both kings, on e1 (square 4) and e8 (square 60); otherwise every
    // piece of the current board is copied.
    if (empty == IDYES) {
        editSquare(*fresh, 4, KING);
        editSquare(*fresh, 60, KING | BLACK_BIT);
    } else {
        for (int sq = 0; sq < 64; sq++)
            if (engine.game.position.board[sq]) editSquare(*fresh, sq, engine.game.position.board[sq]);
    }
    clearGameStartPosition(engine.game);
    replacePosition(engine, *fresh);
    *displayPosition = *fresh;
    setUpMode = true;
    // UpdateWindow paints now, so the edited board is on screen before the second question.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    int white = MessageBoxA(window, "White to move?", "Click on Yes or No", MB_YESNO);
    setSideToMove(*fresh, white == IDYES ? WHITE : BLACK);
    // Castling stays possible for a king and rook at home; the generator
    // looks at the board as well.
    fresh->castling = WHITE_KINGSIDE | WHITE_QUEENSIDE | BLACK_KINGSIDE | BLACK_QUEENSIDE;
    // A king off e1 or e8 sets that side's castled flag next to the four rights.
    if (fresh->board[4] != KING) fresh->castling |= WHITE_CASTLED;
    if (fresh->board[60] != (KING | BLACK_BIT)) fresh->castling |= BLACK_CASTLED;
    restartGameRecord(*fresh);
    replacePosition(engine, *fresh);
    // setUpMode is set again after replacePosition, so the board stays in editing.
    setUpMode = true;
    flipView = false;
    if (analyzeMode) {
        analyzeMode = false;
        closeAnalysisWindow();
    }
    // bookMisses set to BOOK_LEFT keeps a game from a set-up position out of the book.
    engine.search->bookMisses = BOOK_LEFT;
    engine.game.result = GAME_ON;
    computerResignedShown = false;
    resetClock(gameClock, engine.game.position.plyCount);
    // The table and the ordering tables are cleared for the new position.
    clearTable(engine);
    clearOrderingTables(*engine.search);
    machineToMove = false;
    epdMode = false;
    rebuildMoveText();
    redraw(window);
}

// Steps by replaying the record from its start up to the target ply. maximumGameLength remembers
// the longest record, so forward steps can replay moves that were taken back.
static void stepThroughGame(HWND window, int id) {
    auto stepped = std::make_unique<Position>(engine.game.position);
    Position& p = *stepped;
    // The first step fixes maximumGameLength at the current length; the commands that change the
    // game reset it to 0.
    if (maximumGameLength == 0) maximumGameLength = p.plyCount;
    int length = p.plyCount;
    int target;
    switch (id) {
    // Each case returns without change when there is nothing to step to: back at ply 0, or forward
    // at the remembered end.
    case IDM_BACK_ONE: if (length < 1) return; target = length - 1; break;
    case IDM_BACK_ALL: if (length < 1) return; target = 0; break;
    case IDM_FORWARD_ONE: if (length >= maximumGameLength) return; target = length + 1; break;
    default: if (length >= maximumGameLength) return; target = maximumGameLength; break;
    }
    const GameResult result = engine.game.result;
    // If the computer is to move in a game ended by mate or stalemate, the target moves one ply
    // further, capped at the remembered end.
    if (machineToMove && (result == WHITE_MATED || result == BLACK_MATED || result == STALEMATE)) target++;
    if (target > maximumGameLength) target = maximumGameLength;
    const auto saved = std::make_unique<Position>(p);
    // A record whose first move is the no-move never goes back past it: target 0 becomes 1.
    if (target == 0 && saved->moveHistory[0] == NULL_MOVE) target = 1;
    if (engine.game.start) p = *engine.game.start;
    else resetToStartPosition(p);
    // Stepping clears the result and leaves set-up mode; the replayed position alone decides what
    // follows.
    engine.game.result = GAME_ON;
    computerResignedShown = false;
    setUpMode = false;
    for (int k = p.plyCount; k < target; k++) {
        // Each move comes from the saved copy, because p is being overwritten with the replayed
        // position.
        playGameMove(p, saved->moveHistory[k], 8);
    }
    // Forward steps replay what was taken back.
    for (int k = target; k < maximumGameLength; k++) p.moveHistory[k] = saved->moveHistory[k];
    replacePosition(engine, p);
    sideToMoveFromParity();
    // Each position of the game gets back the times its players had.
    clockToPly(gameClock, engine.game.position.plyCount);
    // After a step the computer is to move only when its colour is on move and the person is not
    // making all the moves.
    machineToMove = engine.game.position.sideToMove == machineColour && !userMakesAllMoves;
    positionLoaded = false;
    rebuildMoveText();
    redraw(window);
}

// name holds the starting name and receives the chosen one. The result is false on Cancel or
// failure.
static bool chooseFile(HWND window, const char* filter, char* name, int size, bool save) {
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = name;
    dialog.nMaxFile = (DWORD)size;
    // Saving asks before overwriting; opening accepts only an existing file.
    dialog.Flags = save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST;
    return save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
}

// What follows every successful load of a position.
static void afterPositionLoaded(HWND window) {
    // The loaded position replaces a board being edited.
    setUpMode = false;
    // The side to move is set from the loaded record's ply parity before anything else reads it.
    sideToMoveFromParity();
    engine.game.result = GAME_ON;
    computerResignedShown = false;
    // positionLoaded keeps the computer from moving until it is asked.
    positionLoaded = true;
    machineToMove = false;
    if (analyzeMode) {
        analyzeMode = false;
        closeAnalysisWindow();
    }
    flipView = false;
    checkItem(window, IDM_MACHINE_BLACK, false);
    checkItem(window, IDM_MACHINE_WHITE, false);
    maximumGameLength = 0;
    // The clock restarts at the loaded position's ply count.
    resetClock(gameClock, engine.game.position.plyCount);
    *displayPosition = engine.game.position;
    rebuildMoveText();
    redraw(window);
    // The hash key is recomputed from the board and written back last, so the search uses the key
    // of the loaded position.
    auto keyed = std::make_unique<Position>(engine.game.position);
    keyed->hashKey = computeHashKey(*keyed);
    replacePosition(engine, *keyed);
}

static void loadPositionCommand(HWND window, int id) {
    // The table is cleared before anything is read, so even a failed load leaves it empty.
    clearTable(engine);
    // Only Load Position asks for a file; the next, previous and numbered EPD commands use the
    // name left in fileName.
    if (id == IDM_LOAD_POSITION &&
        !chooseFile(window, "Position files (*.fen)\0*.fen;*.epd\0", fileName, FILE_NAME_SIZE, false))
        return;
    int chosen = 0;
    // The EPD number dialog sets chosen; otherwise it stays 0.
    if (id == IDM_EPD_NUMBER && !epdNumberDialog(window, chosen)) return;
    // A new game is started first, and the reader gets a Game that holds its start position.
    startNewGame();
    // The name is lowered in place, so fileName keeps the lowered form for later commands.
    for (char* c = fileName; *c; c++) *c = (char)tolower((unsigned char)*c);
    const char* error;
    {
        ReaderReportsShown reports;
        auto loaded = std::make_unique<Game>();
        loaded->position = engine.game.position;
        error = loadTestSuitePosition(*loaded, fileName, id, chosen);
        // takeLoadedGame runs whether or not the reader reported an error.
        takeLoadedGame(engine, *loaded);
    }
    // A non-empty error string means the load failed.
    if (*error) {
        message(window, "No correct input file found", "Error");
        redraw(window);
        return;
    }
    std::string completed = completePositionFileName(fileName);
    // EPD mode is on when the completed name ends in ".epd"; the length check keeps compare within
    // the string.
    epdMode = completed.size() > 4 && completed.compare(completed.size() - 4, 4, ".epd") == 0;
    engine.search->bookMisses = BOOK_LEFT;
    afterPositionLoaded(window);
}

static void loadGameCommand(HWND window) {
    if (!chooseFile(window, "All files (*.pgn)\0*.pgn\0", fileName, FILE_NAME_SIZE, false)) return;
    startNewGame();
    const char* error;
    {
        ReaderReportsShown reports;
        auto loaded = std::make_unique<Game>();
        loaded->position = engine.game.position;
        error = loadGame(*loaded, fileName);
        takeLoadedGame(engine, *loaded);
    }
    if (*error) {
        message(window, error, "Error", MB_OK | MB_ICONSTOP);
        // After a failed read the move text is rebuilt from what the engine now holds.
        rebuildMoveText();
        redraw(window);
        return;
    }
    engine.search->bookMisses = BOOK_LEFT;
    afterPositionLoaded(window);
    // machineToMove is set again after afterPositionLoaded cleared it, from the computer's colour.
    machineToMove = engine.game.position.sideToMove == machineColour;
}

static void saveCommand(HWND window, bool game) {
    const char* filter = game ? "All files (*.pgn)\0*.pgn\0" : "All files (*.fen)\0*.fen\0";
    if (!chooseFile(window, filter, fileName, FILE_NAME_SIZE, true)) return;
    // A game is saved with its result text; a position is saved on its own.
    const char* error =
        game ? saveGame(engine.game, fileName, gameResultText(engine.game.result, gameClock.flagged)) : savePosition(engine.game.position, fileName);
    if (*error) message(window, error, "Error");
}

static void printGame(HWND window) {
    PRINTDLGA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window;
    dialog.Flags = PD_RETURNDC;
    // PD_RETURNDC asks the dialog for a printer DC in hDC.
    if (!PrintDlgA(&dialog) || !dialog.hDC) {
        // Without a printer the print dialog has said so itself; Cancel is
        // no failure.
        DWORD error = CommDlgExtendedError();
        // CommDlgExtendedError gives 0 for Cancel, and PDERR_NODEFAULTPRN is left alone because
        // the dialog has already reported it.
        if (error != 0 && error != PDERR_NODEFAULTPRN) message(window, "The game could not be printed", "Error");
        return;
    }
    HDC dc = dialog.hDC;
    DOCINFOA document = {};
    document.cbSize = sizeof document;
    document.lpszDocName = "print";
    bool printed = false;
    if (StartDocA(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            SetMapMode(dc, MM_LOMETRIC);
            // MM_LOMETRIC counts in tenths of a millimetre, and the origin moves to the page
            // centre, so the print constants are measured from there.
            SetViewportOrgEx(dc, GetDeviceCaps(dc, HORZRES) / 2, GetDeviceCaps(dc, VERTRES) / 2, nullptr);
            char line[64] = "";
            const Position& p = engine.game.position;
            for (int k = 0; k < p.plyCount; k++) {
                char text[MOVE_TEXT_SIZE];
                moveToText(text, p.moveHistory[k]);
                // A white move starts a new line with its move number, and a black move is added
                // to that line. The line is printed again at the same height after each move. For
                // example, k = 2 prints "  2. " and the move at PRINT_TOP - 35.
                if (k % 2 == 0) snprintf(line, sizeof line, "%3d. %s", k / 2 + 1, text);
                else {
                    size_t used = strlen(line);
                    snprintf(line + used, sizeof line - used, " %s", text);
                }
                TextOutA(dc, PRINT_LEFT, PRINT_TOP - PRINT_LINE_STEP * (k / 2), line, (int)strlen(line));
            }
            printed = EndPage(dc) > 0;
        }
        // EndDoc runs only when the page ended well; otherwise the job is aborted.
        if (printed) EndDoc(dc);
        else AbortDoc(dc);
    }
    DeleteDC(dc);
    // The dialog's device-mode and device-name blocks belong to the caller, so they are freed
    // here.
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (!printed) message(window, "The game could not be printed", "Error");
}

static void copyFen(HWND window) {
    char fen[FEN_TEXT_SIZE];
    writeFen(engine.game.position, fen, sizeof fen);
    // The line end belongs to files; pasted elsewhere it would start a new line.
    fen[strcspn(fen, "\r\n")] = '\0';
    // The clipboard takes a movable global block. It is zero-filled and FEN_TEXT_SIZE long, enough
    // for any text that writeFen fits into fen.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, FEN_TEXT_SIZE);
    char* text = block ? (char*)GlobalLock(block) : nullptr;
    if (!text) {
        if (block) GlobalFree(block);
        message(window, "The clipboard could not be used", "Error");
        return;
    }
    memcpy(text, fen, strlen(fen) + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
        GlobalFree(block);
        message(window, "The clipboard could not be used", "Error");
        return;
    }
    EmptyClipboard();
    // After a successful SetClipboardData the system owns the block, so it is freed only on
    // failure.
    if (!SetClipboardData(CF_TEXT, block)) {
        GlobalFree(block);
        CloseClipboard();
        message(window, "The clipboard could not be used", "Error");
        return;
    }
    CloseClipboard();
}

static void pasteFen(HWND window) {
    char text[CLIPBOARD_TEXT_MAX] = "";
    if (OpenClipboard(window)) {
        // CF_OEMTEXT is asked for; the system converts plain text into it when needed.
        HANDLE data = GetClipboardData(CF_OEMTEXT);
        const char* clip = data ? (const char*)GlobalLock(data) : nullptr;
        if (clip) {
            // Text of CLIPBOARD_TEXT_MAX characters or more is not copied, which leaves text empty
            // and reads as no position.
            size_t n = strnlen(clip, CLIPBOARD_TEXT_MAX);
            if (n < CLIPBOARD_TEXT_MAX) memcpy(text, clip, n + 1);
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    // Trailing line ends of a copied line are no part of the position.
    for (size_t n = strlen(text); n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'); n--) text[n - 1] = '\0';
    bool read;
    auto pasted = std::make_unique<Game>();
    {
        ReaderReportsShown reports;
        // The read succeeds when the text is non-empty and loadFenText gives an empty error
        // string.
        read = text[0] && !*loadFenText(*pasted, text);
    }
    if (!read) {
        message(window, "No position read from clipboard", "Error");
        return;
    }
    // Only a good read replaces the engine's game; a failed one leaves the game as it was.
    takeLoadedGame(engine, *pasted);
    engine.search->bookMisses = BOOK_LEFT;
    epdMode = false;
    afterPositionLoaded(window);
}

static void reverseCommand(HWND window) {
    auto mirrored = std::make_unique<Position>();
    reversePosition(engine.game.position, *mirrored);
    // The mirrored position continues the game with a cleared result, a fresh clock and no
    // remembered end for forward steps.
    continueFrom(engine, *mirrored);
    engine.game.result = GAME_ON;
    computerResignedShown = false;
    maximumGameLength = 0;
    resetClock(gameClock, engine.game.position.plyCount);
    *displayPosition = engine.game.position;
    rebuildMoveText();
    redraw(window);
}

static void bookFileCommand(HWND window) {
    char name[FILE_NAME_SIZE];
    // The dialog starts at the current book's name.
    snprintf(name, sizeof name, "%s", bookFileName.c_str());
    if (!chooseFile(window, "Book files (*.bin)\0*.bin\0", name, sizeof name, false)) return;
    // A device name would block the window at its first read.
    if (fileKind(name) != FILE_REGULAR) {
        message(window, "No external book found", "Error");
        return;
    }
    bookFileName = name;
    // The book read before goes: the next lookup reads the new file.
    releaseExternalBook();
    // The count of book misses goes back to 0, so the new book is looked up from the next move on.
    engine.search->bookMisses = 0;
    char text[FILE_NAME_SIZE + 96];
    // When the file is no book, bookFileProblem adds the reason after a colon, if there is one.
    if (openBookFile()) {
        snprintf(text, sizeof text, "External openings book %s found.", name);
        message(window, text, "Openings book");
    } else {
        snprintf(text, sizeof text, "%s is no opening book%s%s.", name, bookFileProblem.empty() ? "" : ": ",
                 bookFileProblem.c_str());
        message(window, text, "Error");
    }
    redraw(window);
}

static void tablebaseCommand(HWND window) {
    message(window, "Select any file, such as kbbknbb.emd, in the tablebase directory", "EGTB");
    char name[FILE_NAME_SIZE] = "";
    if (!chooseFile(window, "All files (*.*)\0*.*\0", name, sizeof name, false)) return;
    char* slash = strrchr(name, '\\');
    // The name is cut after its last backslash, leaving the directory with its trailing separator;
    // "D:\tb\kbbknbb.emd" gives "D:\tb\".
    if (slash) slash[1] = '\0';
    tablebaseDirectory = name;
    // The message says which largest piece count maxTablebasePieces holds after the init.
    int found = tablebaseInit(name);
    if (found) {
        char text[64];
        snprintf(text, sizeof text, "%d piece endgame tablebases found\n", maxTablebasePieces);
        message(window, text, "EGTBs in use");
    } else {
        message(window, "No endgame tablebase found", "Error");
    }
}

// The folder of the chosen table becomes the Syzygy path; what was found
// or refused is shown.
static void syzygyCommand(HWND window) {
    // In a build without Syzygy support nothing is asked.
    if (!syzygySupported()) {
        message(window, "Syzygy tablebases are not available in this build", "Error");
        return;
    }
    message(window, "Select any table, such as KQvK.rtbw, in the Syzygy tablebase folder", "Syzygy");
    char name[FILE_NAME_SIZE] = "";
    if (!chooseFile(window, "Syzygy tables (*.rtbw, *.rtbz)\0*.rtbw;*.rtbz\0", name, sizeof name, false)) return;
    char* slash = strrchr(name, '\\');
    // Here the backslash itself is cut, so the Syzygy path has no trailing separator, unlike the
    // tablebase directory.
    if (slash) *slash = '\0';
    syzygyPath = name;
    std::string text;
    // Every line syzygyInit reports is shown; the caption says the tables are in use when
    // syzygyPieces is above 0.
    for (const std::string& line : syzygyInit(syzygyPath)) text += line + "\n";
    message(window, text.c_str(), syzygyPieces() > 0 ? "Syzygy tablebases in use" : "Error");
}

static void runPerftIfAsked(HWND window) {
    // A perft runs only when perftDepth is positive.
    if (perftDepth <= 0) return;
    // The wait until the tick count changes makes the timing start at the beginning of a tick.
    uint32_t start = tickCount();
    while (tickCount() == start) sleepMilliseconds(0);
    start = tickCount();
    perftCount = 0;
    auto counted = std::make_unique<Position>(engine.game.position);
    perft(*counted, perftDepth);
    char text[80];
    snprintf(text, sizeof text, "%llu moves, t = %5.3f", (unsigned long long)perftCount,
             (double)(tickCount() - start) / 1000.0);
    message(window, text, "perft result");
    // perftDepth is cleared, so the count runs once per request.
    perftDepth = 0;
}

static void analyzeCommand(HWND window) {
    // A second Analyze ends analysis: a running search is stopped and the analysis window is
    // closed.
    if (analyzeMode) {
        analyzeMode = false;
        if (thinking.load()) {
            forceSearchStop();
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
        }
        closeAnalysisWindow();
        return;
    }
    // Starting analysis is refused while another search runs.
    if (thinking.load()) return;
    leaveSetUpMode();
    openAnalysisWindow(window);
    analyzeMode = true;
    // The computer analyses for the side to move.
    machineColour = engine.game.position.sideToMove;
    machineToMove = true;
    positionLoaded = false;
    startWorkerThread(window);
}

static void stopCommand(HWND window) {
    // Without a search, the analysis window is closed here; a running search is stopped below.
    if (analyzeMode && !thinking.load()) {
        closeAnalysisWindow();
        analyzeMode = false;
    }
    forceSearchStop();
    // A search still running owns the game; its end rebuilds the text.
    if (!thinking.load()) rebuildMoveText();
    // The arrow cursor comes back even while a stopped search is still finishing.
    redraw(window);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// The hint's callback, like postComputerMoved, only posts; onHintDone does the rest.
static void postHintDone(void* window) { PostMessageA((HWND)window, MSG_HINT_DONE, 0, 0); }

// The hint's search: the window's time per move, at most two seconds. A
// level chosen in the Level menu limits it as it limits the computer's
// moves (the worker hands the level to every game search), so a hint is
// the move the level itself would play.
static void useHintSearch() {
    // When an override is active, the window's own limit is the saved one. The hint takes the
    // smaller of that and HINT_TIME_LIMIT: a limit of 600 gives 400, and a limit of 100 stays 100.
    const float perMove = savedTimeLimit >= 0 ? savedTimeLimit : engine.limits.timeLimit.load();
    useTimeLimit(perMove < HINT_TIME_LIMIT ? perMove : HINT_TIME_LIMIT);
}

// What a hint's search leaves that is no part of the game: the driver's
// verdicts on the copy it searched (a resignation, a dead draw) and the
// score line.
static GameResult resultBeforeHint = GAME_ON;
static ThinkingShown thinkingBeforeHint;

static void hintCommand(HWND window) {
    // The computer's own move is on its way.
    if (setUpMode || (machineToMove && !positionLoaded)) return;
    // A finished game, or a position without a legal move, gets a box instead of a search.
    if (gameOver(engine.game)) {
        message(window, "The game is over: there is no move to hint at.", "Hint");
        return;
    }
    MoveList moves;
    generateMoves(engine.game.position, moves, false);
    if (moves.count == 0) {
        message(window, "There is no legal move in this position.", "Hint");
        return;
    }
    // The result and the score line are saved before the search, so onHintDone can put back what
    // the hint's search changed.
    resultBeforeHint = engine.game.result;
    thinkingBeforeHint = thinkingShown();
    engine.limits.extraTime = 0;
    useHintSearch();
    greyMenu(window, true);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // If the worker does not start, the menu and the time limit come back at once.
    if (!startHintWorker(postHintDone, window)) {
        greyMenu(window, false);
        restoreTimeLimit();
    }
    showStatusLine();
}

void onHintDone(HWND window) {
    joinWorker();
    greyMenu(window, false);
    restoreTimeLimit();
    // The result from before the hint, and a cleared resignation flag, undo the verdicts the
    // driver gave on the searched copy.
    engine.game.result = resultBeforeHint;
    computerResigned = false;
    setThinkingShown(thinkingBeforeHint.score, thinkingBeforeHint.variation);
    const Move m = engine.search->rootBestMove;
    MoveList moves;
    generateMoves(engine.game.position, moves, false);
    // The root's best move is shown only if it is legal in the position now, found in a fresh move
    // list; hintFor ties it to that position.
    if (m != NULL_MOVE && findMove(moves, 0, m) < moves.count) hintShown = hintFor(engine.game.position, m);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    redraw(window);
}

void runCommand(HWND window, int id) {
    if (id == IDM_HOW_TO_PLAY) {
        message(window, HOW_TO_PLAY_TEXT, HOW_TO_PLAY_CAPTION);
        return;
    }
    // Ids outside the menu range are ignored, except the hint.
    if ((id < IDM_FIRST || id > IDM_LAST) && id != IDM_HINT) return;
    // The check marks are brought in line with the state before each command.
    checkItem(window, IDM_FLIP_VIEW, flipView);
    checkItem(window, IDM_ANALYZE, analyzeMode);
    checkItem(window, IDM_INTERNAL_BOOK, useInternalBook);
    // While the worker searches it owns the game: only a stop gets through.
    if (thinking.load() && id != IDM_STOP && id != IDM_ANALYZE) return;
    // Analyze gets through during a search only to end analysis.
    if (id == IDM_ANALYZE && thinking.load() && !analyzeMode) return;
    switch (id) {
    case IDM_NEW_GAME:
        checkItem(window, IDM_FLIP_VIEW, false);
        checkItem(window, IDM_ANALYZE, false);
        // A new game shows no score until the computer has searched.
        showScore = false;
        setUpMode = false;
        startNewGame();
        userMakesAllMoves = false;
        // A position loaded before is gone: the computer answers the
        // person's moves again.
        positionLoaded = false;
        redraw(window);
        break;
    case IDM_MACHINE_BLACK: machinePlays(window, BLACK); break;
    case IDM_MACHINE_WHITE: machinePlays(window, WHITE); break;
    case IDM_USER_ALL_MOVES:
        leaveSetUpMode();
        engine.game.result = GAME_ON;
        machineColour = WHITE;
        machineToMove = false;
        userMakesAllMoves = true;
        rebuildMoveText();
        redraw(window);
        break;
    case IDM_EXIT: PostMessageA(window, WM_CLOSE, 0, 0); break;
    case IDM_SET_UP: setUpNewPosition(window); break;
    case IDM_MOVE_LIST: moveListDialog(window); break;
    case IDM_TIME_CONTROL:
        timeControlDialog(window);
        // A perft runs after the dialog when perftDepth is positive.
        runPerftIfAsked(window);
        break;
    case IDM_LOAD_GAME: loadGameCommand(window); break;
    case IDM_SAVE_GAME: saveCommand(window, true); break;
    case IDM_ABOUT:
        message(window, "Brixa 4.03a\n\nA chess program with its own window and an engine for "
                        "WinBoard and UCI graphical interfaces.", "About Brixa");
        break;
    case IDM_BACK_ONE:
    case IDM_BACK_ALL:
    case IDM_FORWARD_ONE:
    case IDM_FORWARD_ALL: stepThroughGame(window, id); break;
    case IDM_PRINT: printGame(window); break;
    case IDM_LOAD_POSITION:
    case IDM_NEXT_EPD:
    case IDM_PREVIOUS_EPD:
    case IDM_EPD_NUMBER: loadPositionCommand(window, id); break;
    case IDM_SAVE_POSITION: saveCommand(window, false); break;
    case IDM_FLIP_VIEW:
        // The view stays unflipped while the board is being edited.
        if (setUpMode) break;
        flipView = !flipView;
        checkItem(window, IDM_FLIP_VIEW, flipView);
        sleepMilliseconds(SHORT_PAUSE_MS);
        redraw(window);
        break;
    case IDM_ANALYZE: analyzeCommand(window); break;
    case IDM_PASTE_FEN: pasteFen(window); break;
    case IDM_COPY_FEN: copyFen(window); break;
    case IDM_REVERSE: reverseCommand(window); break;
    case IDM_GO:
        leaveSetUpMode();
        machineToMove = true;
        showScore = true;
        pendingComputerMove = false;
        positionLoaded = false;
        // Go lets the computer play the side to move now and ends set-up mode.
        machineColour = engine.game.position.sideToMove;
        userMakesAllMoves = false;
        PostMessageA(window, MSG_COMPUTER_TO_MOVE, 0, 0);
        break;
    case IDM_STOP: stopCommand(window); break;
    case IDM_INTERNAL_BOOK:
        useInternalBook = !useInternalBook;
        checkItem(window, IDM_INTERNAL_BOOK, useInternalBook);
        // Toggling the internal book clears the table, and a book turned on is loaded into it
        // again.
        clearTable(engine);
        if (useInternalBook) loadInternalBook();
        sleepMilliseconds(SHORT_PAUSE_MS);
        redraw(window);
        break;
    case IDM_HASH_SIZE: hashSizeDialog(window); break;
    case IDM_BOOK_FILE: bookFileCommand(window); break;
    case IDM_TABLEBASE_DIR: tablebaseCommand(window); break;
    case IDM_SYZYGY_DIR: syzygyCommand(window); break;
    case IDM_STATIC_SCORE: {
        auto scored = std::make_unique<Position>(engine.game.position);
        // Material is computed on a copy first; the score is given from White's side.
        computeMaterial(*scored);
        char text[80];
        snprintf(text, sizeof text, "Static score (in centipawns) for White: %d", staticScore(*engine.search, *scored));
        message(window, text, "Static score");
        break;
    }
    case IDM_RESIGN_VALUE: resignValueDialog(window); break;
    case IDM_HINT: hintCommand(window); break;
    }
}
