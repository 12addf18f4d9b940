/*
 * Turns left-button presses, drags and releases on the board into moves in play or edits in
 * set-up. A press checks that no search runs and that the user may pick up the piece, snaps
 * fromPoint to that square's centre and captures the mouse. Drags draw a rubber band from
 * fromPoint to endPoint. The release maps both points back to squares: in set-up it edits a copy
 * of the position; in play it finds the legal move, asks for a promotion piece when needed, plays
 * it, runs the clock and hands the turn to the computer unless the user makes all moves. The
 * release and drag handlers act only after a press has set dragging.
 */
#include "ui/mouse.h"

#include <cstdio>
#include <memory>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "platform/platform.h"
#include "protocol/gamereset.h"
#include "search/engine.h"
#include "ui/boardview.h"
#include "ui/boardmarks.h"
#include "ui/commands.h"
#include "ui/gameclock.h"
#include "ui/positionedit.h"
#include "ui/windowstate.h"

// Written to standard output by ringBell, which also beeps through the system.
constexpr char BELL = 7;
// In set-up, columns 9 and 10 beside the board form the piece palette: rows 2 to 6 give pawn to
// queen, white in column 9 and black in column 10.
constexpr int PALETTE_WHITE_COLUMN = 9;
constexpr int PALETTE_BLACK_COLUMN = 10;

static bool dragging = false;
static POINT fromPoint, endPoint;

static void ringBell() {
    putchar(BELL);
    fflush(stdout);
    MessageBeep(MB_OK);
}

static POINT centreOf(int column, int row) {
    return {squareLeft(geometry, column) + geometry.squareSize / 2,
            squareTop(geometry, row) + geometry.squareSize / 2};
}

void onLeftButtonDown(HWND window, int x, int y) {
    dragging = false;
    if (thinking.load()) {
        ringBell();
        return;
    }
    // A set-up position whose side to move disagrees with the ply count's parity, such as Black to
    // move at an even count, gets its record restarted on a heap copy, so that Black's turn comes
    // from a no-move first ply.
    if (setUpMode && engine.game.position.sideToMove != (engine.game.position.plyCount & 1)) {
        auto restarted = std::make_unique<Position>(engine.game.position);
        restartGameRecord(*restarted);
        replacePosition(engine, *restarted);
    }
    if (!setUpMode) sideToMoveFromParity();
    const Position& p = engine.game.position;
    if (machineToMove) {
        ringBell();
        return;
    }
    int column, row;
    pointToColumnRow(geometry, x, y, column, row);
    if (!setUpMode) {
        int square = columnRowToSquare(column, row, flipView);
        // Squares off the board come out negative and count as empty, so a press there rings the
        // bell.
        int code = square < 0 ? 0 : p.board[square];
        if (!code || ((code & BLACK_BIT) != 0) != (p.sideToMove == BLACK)) {
            ringBell();
            return;
        }
    }
    // Both points snap to the square's centre, so the release reads back the pressed square
    // wherever inside it the press fell.
    fromPoint = endPoint = centreOf(column, row);
    dragging = true;
    SetCapture(window);
    // The dots are painted before the rubber band starts, which inverts
    // what is on the screen.
    if (!setUpMode && !gameOver(engine.game)) {
        dragTargets = targetSquares(engine.game.position, columnRowToSquare(column, row, flipView));
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
}

void onMouseMove(HWND window, int x, int y) {
    if (!dragging) return;
    POINT cursor = {x, y};
    drawRubberBand(window, fromPoint, endPoint, cursor);
    endPoint = cursor;
    if (thinking.load()) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

static void setUpGesture(HWND window, int fromColumn, int fromRow, int toSquare) {
    auto edited = std::make_unique<Position>(engine.game.position);
    Position& p = *edited;
    // Indexed by the palette row: rows 0 and 1 give nothing, rows 2 to 6 give PAWN to QUEEN; row 5
    // in column 10 yields ROOK | BLACK_BIT.
    static const int paletteRows[] = {0, 0, PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    if ((fromColumn == PALETTE_WHITE_COLUMN || fromColumn == PALETTE_BLACK_COLUMN) && fromRow >= 2 &&
        fromRow <= 6) {
        int code = paletteRows[fromRow] | (fromColumn == PALETTE_BLACK_COLUMN ? BLACK_BIT : 0);
        // A palette piece may land on any board square except one holding a king; a drop off the
        // board changes nothing.
        if (toSquare >= 0 && (p.board[toSquare] & KING) == 0) editSquare(p, toSquare, code);
    } else {
        int fromSquare = columnRowToSquare(fromColumn, fromRow, flipView);
        int code = fromSquare < 0 ? 0 : p.board[fromSquare];
        // A board piece moves, or is removed when dropped off the board; a king is never removed,
        // a drop on its own square does nothing and no piece replaces a king.
        if (code && !((code & KING) && toSquare < 0) && toSquare != fromSquare &&
            !(toSquare >= 0 && (p.board[toSquare] & KING))) {
            editSquare(p, fromSquare, EMPTY);
            if (toSquare >= 0) editSquare(p, toSquare, code);
        }
    }
    // The copy replaces the game and display positions even when no edit was made.
    replacePosition(engine, p);
    *displayPosition = p;
    InvalidateRect(window, nullptr, TRUE);
}

// The first Yes decides; three No answers leave a knight.
static int askPromotion(HWND window) {
    if (MessageBoxA(window, "Promotion to queen?", "", MB_YESNO) == IDYES) return QUEEN;
    if (MessageBoxA(window, "Promotion to rook?", "", MB_YESNO) == IDYES) return ROOK;
    if (MessageBoxA(window, "Promotion to bishop?", "", MB_YESNO) == IDYES) return BISHOP;
    MessageBoxA(window, "Promotion to knight.", "", MB_OK);
    return KNIGHT;
}

void onLeftButtonUp(HWND window) {
    if (!dragging) return;
    dragging = false;
    ReleaseCapture();
    dragTargets = 0;
    int fromColumn, fromRow, toColumn, toRow;
    pointToColumnRow(geometry, fromPoint.x, fromPoint.y, fromColumn, fromRow);
    pointToColumnRow(geometry, endPoint.x, endPoint.y, toColumn, toRow);
    int from = columnRowToSquare(fromColumn, fromRow, flipView);
    int to = columnRowToSquare(toColumn, toRow, flipView);
    if (setUpMode) {
        setUpGesture(window, fromColumn, fromRow, to);
        return;
    }
    // The game's flags belong to the worker while it searches.
    if (thinking.load()) {
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    if (gameOver(engine.game)) {
        rebuildMoveText();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    Position& p = engine.game.position;
    // While the machine is to move, the release only marks the computer's move as pending.
    if (machineToMove) {
        pendingComputerMove = true;
        rebuildMoveText();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    int code = from < 0 ? 0 : p.board[from];
    // The same pick-up rule as the press, plus a release off the board rings the bell.
    if (!code || ((code & BLACK_BIT) != 0) != (p.sideToMove == BLACK) || to < 0) {
        ringBell();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    if (userMakesAllMoves) machineColour = p.sideToMove ^ 1;
    MoveList moves;
    generateMoves(p, moves, false);
    const int end = moves.count;
    // The search starts at entry 0; an index at or past end means no legal move matches these from
    // and to squares and the captured piece.
    int index = findMove(moves, 0, makeMoveWord(from, to, p.board[to]));
    if (index >= end) {
        ringBell();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    Move chosen = moves.entries[index].move;
    if (movePromotion(chosen)) {
        int type = askPromotion(window);
        // Promotions of one pawn share the from and to squares in the low 12 bits, so the loop
        // keeps the entry whose promotion piece matches the answer, for example a7-a8 with ROOK.
        for (int i = index; i < end; i++) {
            Move m = moves.entries[i].move;
            if (((m ^ chosen) & 4095) == 0 && (movePromotion(m) & 63) == type) chosen = m;
        }
    }
    // Saved before playMove changes the side to move, so the clock charges the side that just
    // moved.
    const int mover = p.sideToMove;
    playMove(engine, chosen, CALLER_WINDOW);
    clockAfterMove(gameClock, mover, engine.game.position.plyCount, tickCount());
    *displayPosition = engine.game.position;
    showScore = false;
    maximumGameLength = 0;
    // A move that leaves no legal reply stops the clock and does not hand the turn to the
    // computer.
    if (noLegalMoveTest(engine.game)) {
        stopClock(gameClock, tickCount());
        rebuildMoveText();
        InvalidateRect(window, nullptr, TRUE);
        return;
    }
    if (!userMakesAllMoves) {
        machineToMove = true;
        pendingComputerMove = true;
    }
    rebuildMoveText();
    InvalidateRect(window, nullptr, TRUE);
}
