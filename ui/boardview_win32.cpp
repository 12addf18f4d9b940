/*
 * Paints the main window and the marks and texts around the board. paintWindow takes the position
 * to show, which is the live game when no search runs and otherwise the copy kept from the
 * search's start. It recomputes the geometry, then draws frame and squares, coordinates, the
 * set-up palette, pieces, drag targets and clocks in that order, so each layer lies over the ones
 * before it. Texts follow: the end-of-game message, the refilled move text box, a hint or score
 * line and the EPD details. The brushes and pens made by createDrawingObjects are shared by every
 * routine here, and each routine puts back the objects it selected before returning.
 */
#include "ui/boardview.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/game.h"
#include "notation/epd.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "search/engine.h"
#include "platform/platform.h"
#include "ui/boardmarks.h"
#include "ui/gameclock.h"
#include "ui/guidance.h"
#include "ui/mainwindow.h"
#include "ui/movelines.h"
#include "ui/thinkingview.h"
#include "ui/windowstate.h"

BoardGeometry geometry;
HWND statusLineBox = nullptr;

static const COLORREF frameColour = RGB(180, 160, 120);
static const COLORREF darkColour = RGB(140, 120, 90);
static const COLORREF lightColour = RGB(230, 230, 110);
static const COLORREF backgroundColour = RGB(200, 200, 220);
static const COLORREF moveLineColour = RGB(255, 0, 0);
// The squares of the last move and of a hint, tinted on the light and the
// dark squares; the dots on the squares a dragged piece may go to.
static const COLORREF lastMoveLightColour = RGB(206, 214, 132);
static const COLORREF lastMoveDarkColour = RGB(166, 152, 72);
static const COLORREF hintLightColour = RGB(168, 206, 226);
static const COLORREF hintDarkColour = RGB(104, 140, 168);
static const COLORREF targetColour = RGB(60, 90, 50);
// Clocks: each side's in its colour, the running one framed in green, a
// fallen flag in red.
static const COLORREF runningClockColour = RGB(40, 160, 60);
static const COLORREF standingClockColour = RGB(120, 120, 130);
static const COLORREF flagColour = RGB(220, 0, 0);
// The clock font's height and weight in the font's logical units; the gap in pixels between a
// clock box and the frame; the padding added around the widest clock text; and the frame width of
// the running clock's box.
constexpr int CLOCK_FONT_HEIGHT = 24;
constexpr int CLOCK_FONT_WEIGHT = 700;
constexpr int CLOCK_GAP = 10;
constexpr int CLOCK_PADDING = 6;
constexpr int RUNNING_FRAME_WIDTH = 3;
// Hundredths of the square: a target dot's diameter, and the ring around a
// piece that may be taken, with its pen width.
constexpr int TARGET_DOT_SIZE = 26;
constexpr int TARGET_RING_SIZE = 92;
constexpr int TARGET_RING_WIDTH = 8;
// Pen width in pixels of the red move line and of the rubber band, and of the black outline drawn
// around white pieces on larger squares.
constexpr int MOVE_LINE_WIDTH = 10;
constexpr int WHITE_OUTLINE_WIDTH = 2;
// Below this square size a white piece's outline is the thin stock pen.
constexpr int THIN_OUTLINE_BELOW = 51;
// Diameter in pixels of the side-to-move marker beside the frame.
constexpr int MARKER_SIZE = 10;
// The font used for the file letters and rank digits around the board.
constexpr int COORDINATE_HEIGHT = 15;
constexpr int COORDINATE_WIDTH = 6;
constexpr int COORDINATE_WEIGHT = 500;
// Pixel positions of the texts, measured from the client area's top-left corner; LINE_STEP is the
// vertical distance between two lines of text.
constexpr int TEXT_LEFT = 15;
constexpr int RESULT_TEXT_TOP = 60;
constexpr int EPD_NUMBER_TOP = 20;
constexpr int LINE_STEP = 15;
// An EPD line longer than this is broken at the next ';'.
constexpr int EPD_FIRST_LINE_MAX = 45;
// Screen columns past the board's eight, numbered as board columns, so drawPiece puts the set-up
// palette beside the board: white pieces in one column and black pieces in the next.
constexpr int PALETTE_WHITE_COLUMN = 9;
constexpr int PALETTE_BLACK_COLUMN = 10;

// Created by createDrawingObjects and deleted by deleteDrawingObjects; painting selects them into
// DCs, so they must exist before the first paint.
static HBRUSH frameBrush, darkBrush, lightBrush, whiteRookBrush, blackRookBrush;
static HBRUSH lastMoveLightBrush, lastMoveDarkBrush, hintLightBrush, hintDarkBrush, targetBrush;
static HPEN moveLinePen, whiteOutlinePen;

// Every object made here has a matching DeleteObject in deleteDrawingObjects. Both rook brushes
// are solid white and solid black brushes of their own, separate from the stock brushes.
void createDrawingObjects() {
    frameBrush = CreateSolidBrush(frameColour);
    darkBrush = CreateSolidBrush(darkColour);
    lightBrush = CreateSolidBrush(lightColour);
    whiteRookBrush = CreateSolidBrush(RGB(255, 255, 255));
    blackRookBrush = CreateSolidBrush(RGB(0, 0, 0));
    lastMoveLightBrush = CreateSolidBrush(lastMoveLightColour);
    lastMoveDarkBrush = CreateSolidBrush(lastMoveDarkColour);
    hintLightBrush = CreateSolidBrush(hintLightColour);
    hintDarkBrush = CreateSolidBrush(hintDarkColour);
    targetBrush = CreateSolidBrush(targetColour);
    moveLinePen = CreatePen(PS_SOLID, MOVE_LINE_WIDTH, moveLineColour);
    whiteOutlinePen = CreatePen(PS_SOLID, WHITE_OUTLINE_WIDTH, RGB(0, 0, 0));
}

// None of these objects is still selected into a DC when this runs, because every drawing routine
// here selects the old objects back before it returns.
void deleteDrawingObjects() {
    DeleteObject(frameBrush);
    DeleteObject(darkBrush);
    DeleteObject(lightBrush);
    DeleteObject(whiteRookBrush);
    DeleteObject(blackRookBrush);
    DeleteObject(lastMoveLightBrush);
    DeleteObject(lastMoveDarkBrush);
    DeleteObject(hintLightBrush);
    DeleteObject(hintDarkBrush);
    DeleteObject(targetBrush);
    DeleteObject(moveLinePen);
    DeleteObject(whiteOutlinePen);
}

// The status line's height is taken off the client height, so the board fits above it. For
// example, a 600 by 500 client area gives computeGeometry 600 by 476.
void updateGeometry(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    geometry = computeGeometry(client.right - client.left, client.bottom - client.top - STATUS_LINE_HEIGHT);
}

// The text is drawn with the DC's current font, colours, alignment and background mode, whatever
// the caller has set.
static void textAt(HDC dc, int x, int y, const char* text) {
    TextOutA(dc, x, y, text, (int)strlen(text));
}

// One piece at a screen column and row, from its table of shapes.
static void drawPiece(HDC dc, int column, int row, int code) {
    // A code for which pieceDrawing has no table draws nothing.
    const PieceDrawing* drawing = pieceDrawing(code);
    if (!drawing) return;
    bool black = (code & BLACK_BIT) != 0;
    // Shape points are offsets scaled by the square size and measured from the square's horizontal
    // centre and its top edge.
    int s = geometry.squareSize;
    int cx = squareLeft(geometry, column) + s / 2;
    int ty = squareTop(geometry, row);
    HGDIOBJ brush = GetStockObject(black ? BLACK_BRUSH : WHITE_BRUSH);
    // A code with the ROOK bit gets the rook brushes only if the PAWN bit is clear; otherwise it
    // keeps the stock brush of its colour.
    if (code & ROOK && !(code & PAWN)) brush = black ? blackRookBrush : whiteRookBrush;
    // Black pieces are outlined with the white stock pen. White pieces get the thin black stock
    // pen below THIN_OUTLINE_BELOW pixels per square and the two-pixel pen otherwise, so a
    // 50-pixel square gets the thin pen and a 51-pixel square the thicker one.
    HGDIOBJ pen = black ? GetStockObject(WHITE_PEN)
                        : (s < THIN_OUTLINE_BELOW ? GetStockObject(BLACK_PEN) : whiteOutlinePen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (int i = 0; i < drawing->count; i++) {
        const Shape& shape = drawing->shapes[i];
        if (shape.blackOnly && !black) continue;
        // There is room for 32 points per shape, and the shape tables' point counts must stay
        // within that.
        POINT points[32];
        for (int k = 0; k < shape.count; k++) {
            points[k].x = cx + scaledOffset(shape.points[k].x, s);
            points[k].y = ty + scaledOffset(shape.points[k].y, s);
        }
        switch (shape.kind) {
        case SHAPE_POLYGON: Polygon(dc, points, shape.count); break;
        case SHAPE_POLYLINE: Polyline(dc, points, shape.count); break;
        // A line uses only its first two points; rectangles and ellipses take their two corners
        // from points 0 and 1.
        case SHAPE_LINE: Polyline(dc, points, 2); break;
        case SHAPE_RECTANGLE: Rectangle(dc, points[0].x, points[0].y, points[1].x, points[1].y); break;
        case SHAPE_ELLIPSE: Ellipse(dc, points[0].x, points[0].y, points[1].x, points[1].y); break;
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// True when m starts or ends on the square; NULL_MOVE matches no square.
static bool onMove(Move m, int square) {
    return m != NULL_MOVE && (moveFrom(m) == square || moveTo(m) == square);
}

// The last move's squares are tinted, a hint's in their own colour over them.
static void drawFrameAndSquares(HDC dc, const Position& p) {
    // In set-up mode neither the last move nor a hint is tinted.
    const Move last = setUpMode ? NULL_MOVE : lastMoveOf(p);
    const Move hint = setUpMode ? NULL_MOVE : hintShownIn(hintShown, p);
    const BoardGeometry& g = geometry;
    RECT frame = {g.frameLeft, g.frameTop, g.frameLeft + g.frameSize, g.frameTop + g.frameSize};
    FillRect(dc, &frame, frameBrush);
    // The side-to-move marker goes below the frame when the side to move sits at the bottom of the
    // screen (colour 0 unflipped, colour 1 flipped) and above the frame otherwise. It is filled
    // white or black after that side.
    int markerTop = p.sideToMove == (flipView ? 1 : 0) ? g.frameTop + g.frameSize + 5
                                                        : g.frameTop - 15;
    int markerLeft = g.frameLeft + g.frameSize - MARKER_SIZE;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(p.sideToMove == WHITE ? WHITE_BRUSH : BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, markerLeft, markerTop, markerLeft + MARKER_SIZE, markerTop + MARKER_SIZE);
    SelectObject(dc, lightBrush);
    // The light rectangle is drawn with the black pen, which gives the board a one-pixel outline;
    // the squares drawn next cover its inside.
    Rectangle(dc, g.boardLeft - 1, g.boardTop - 1, g.boardLeft + g.boardSize, g.boardTop + g.boardSize);
    for (int i = 0; i < 8; i++) {
        for (int j = 0; j < 8; j++) {
            // i is the file and j counts ranks from the top, so j = 0 is rank 8; a flip mirrors
            // both screen positions. The square index runs from a1 = 0 to h8 = 63: for example i =
            // 4, j = 7 gives (7 - 7) * 8 + 4 = 4, e1, which is dark since 11 is odd.
            int x = g.boardLeft + (flipView ? 7 - i : i) * g.squareSize;
            int y = g.boardTop + (flipView ? 7 - j : j) * g.squareSize;
            const bool light = (i + j) % 2 == 0;
            const int square = (7 - j) * 8 + i;
            HBRUSH brush = light ? lightBrush : darkBrush;
            if (onMove(last, square)) brush = light ? lastMoveLightBrush : lastMoveDarkBrush;
            // The hint's tint is chosen after the last move's, so a square on both moves shows the
            // hint colour.
            if (onMove(hint, square)) brush = light ? hintLightBrush : hintDarkBrush;
            SelectObject(dc, brush);
            // Each square reaches one pixel further right and down, so the black pen edges of
            // neighbouring squares overlap into single grid lines.
            Rectangle(dc, x, y, x + g.squareSize + 1, y + g.squareSize + 1);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

static void drawCoordinates(HDC dc) {
    const BoardGeometry& g = geometry;
    // The coordinate font is created and deleted again on every paint.
    HFONT font = CreateFontA(COORDINATE_HEIGHT, COORDINATE_WIDTH, 0, 0, COORDINATE_WEIGHT, 0, 0, 0,
                             ANSI_CHARSET, 0, 0, 0, FF_SWISS, nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    int s = g.squareSize;
    for (int i = 0; i < 8; i++) {
        // Letters run A to H from left to right, or H to A when flipped, and sit below the board,
        // or above it when flipped. Digits go left of the board, or right of it when flipped, and
        // the bottom row always gets i = 0: rank 1 unflipped, rank 8 flipped.
        char letter[2] = {(char)(flipView ? 'H' - i : 'A' + i), 0};
        int y = flipView ? g.boardTop - s / 4 - 7 : g.boardTop + g.boardSize + s / 4 - 7;
        textAt(dc, g.boardLeft + i * s + 35 * s / 100, y, letter);
        char digit[2] = {(char)(flipView ? '8' - i : '1' + i), 0};
        int x = flipView ? g.boardLeft + g.boardSize + s / 4 - 2 : g.boardLeft - s / 4 - 2;
        textAt(dc, x, g.boardTop + g.boardSize - i * s - s / 2 - 7, digit);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

static void drawPalette(HDC dc) {
    // Five piece types of each colour on rows 2 to 6 beside the board; no king is offered.
    static const int paletteTypes[] = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
    for (int k = 0; k < 5; k++) {
        drawPiece(dc, PALETTE_WHITE_COLUMN, 2 + k, paletteTypes[k]);
        drawPiece(dc, PALETTE_BLACK_COLUMN, 2 + k, paletteTypes[k] | BLACK_BIT);
    }
}

// A dot on each square the dragged piece may go to, a ring around each
// piece it may take.
static void drawTargets(HDC dc, const Position& p) {
    // Nothing is drawn when no piece is picked up (dragTargets is zero) or while the board is
    // being edited.
    if (!dragTargets || setUpMode) return;
    const int s = geometry.squareSize;
    // The ring pen's width scales with the square like the shapes, and one pixel is added so the
    // ring still shows when the scaled width comes to zero.
    HPEN ringPen = CreatePen(PS_SOLID, scaledOffset(TARGET_RING_WIDTH, s) + 1, targetColour);
    HGDIOBJ oldBrush = SelectObject(dc, targetBrush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // Bit sq of dragTargets stands for square sq, numbered from a1 = 0.
    for (int sq = 0; sq < 64; sq++) {
        if (!(dragTargets >> sq & 1)) continue;
        int column, row;
        squareToColumnRow(sq, flipView, column, row);
        const int cx = squareLeft(geometry, column) + s / 2, cy = squareTop(geometry, row) + s / 2;
        // A pawn taken en passant is not on the target square.
        if (p.board[sq]) {
            // On an occupied target a hollow ring is drawn, 92 hundredths of the square across,
            // with the null brush. The dot's null pen and brush are then selected again for the
            // next square.
            const int r = scaledOffset(TARGET_RING_SIZE, s) / 2;
            SelectObject(dc, ringPen);
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
            SelectObject(dc, GetStockObject(NULL_PEN));
            SelectObject(dc, targetBrush);
        } else {
            // On an empty target a filled dot is drawn. If the scaled size is 15, r is 7 and the
            // ellipse spans cx - 7 to cx + 8; since Ellipse leaves out the far edge, that puts 15
            // pixels centred on cx.
            const int r = scaledOffset(TARGET_DOT_SIZE, s) / 2;
            Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(ringPen);
}

// Each side's clock left of the frame, level with its side of the board.
static void drawClocksOn(HDC dc) {
    // Nothing is drawn while the game clock is off.
    if (!gameClock.on) return;
    const BoardGeometry& g = geometry;
    HFONT font = CreateFontA(CLOCK_FONT_HEIGHT, 0, 0, 0, CLOCK_FONT_WEIGHT, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             FF_SWISS, nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE widest;
    // The box is sized for the widest text "00:00.0" in this font, so both boxes have one size
    // whatever times they show.
    GetTextExtentPoint32A(dc, "00:00.0", 7, &widest);
    const int width = widest.cx + 2 * CLOCK_PADDING, height = widest.cy + CLOCK_PADDING;
    // The boxes go left of the frame with CLOCK_GAP between them and the frame. On a narrow window
    // they are held two pixels from the client's left edge, even where they then reach into the
    // frame.
    int left = g.frameLeft - CLOCK_GAP - width;
    if (left < 2) left = 2;
    // Both sides' times are read at the same moment, so the two boxes agree.
    const uint32_t now = tickCount();
    SetBkMode(dc, TRANSPARENT);
    for (int colour = WHITE; colour <= BLACK; colour++) {
        // Black's box is level with the frame's top edge unless the view is flipped, and White's
        // is level with its bottom edge; a flip swaps them.
        const bool atTop = (colour == BLACK) != flipView;
        const int top = atTop ? g.frameTop : g.frameTop + g.frameSize - height;
        const bool running = gameClock.running == colour;
        // PS_INSIDEFRAME keeps the running clock's thicker frame inside the box, so both boxes
        // cover the same area.
        HPEN pen = CreatePen(PS_INSIDEFRAME, running ? RUNNING_FRAME_WIDTH : 1,
                             running ? runningClockColour : standingClockColour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(colour == WHITE ? WHITE_BRUSH : BLACK_BRUSH));
        Rectangle(dc, left, top, left + width, top + height);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        char text[32];
        formatClock(clockLeft(gameClock, colour, now), text, sizeof text);
        // A fallen flag's time is red; otherwise the text contrasts with the box's white or black
        // fill.
        SetTextColor(dc, gameClock.flagged == colour ? flagColour
                                                       : (colour == WHITE ? RGB(0, 0, 0) : RGB(255, 255, 255)));
        RECT box = {left, top, left + width, top + height};
        DrawTextA(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The text colour goes back to black because the texts painted later on the same DC use it.
    SetTextColor(dc, RGB(0, 0, 0));
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// Draws straight onto a window DC without waiting for a paint. It does nothing while the clock is
// off or before displayPosition exists.
void drawClocks(HWND window) {
    if (!gameClock.on || !displayPosition) return;
    HDC dc = GetDC(window);
    drawClocksOn(dc);
    ReleaseDC(window, dc);
}

// The causes are tried in order: a shown resignation, a fallen flag, the game's result, then 100
// plies without capture or pawn move. The last string comes only when none of these holds for a
// game that gameOver reports as over.
static const char* endOfGameMessage(const Position& p) {
    if (computerResignedShown) return "Computer resigns.";
    if (gameClock.flagged == WHITE) return "White's flag fell: Black has won!";
    if (gameClock.flagged == BLACK) return "Black's flag fell: White has won!";
    const GameResult result = engine.game.result;
    if (result == BLACK_MATED) return "White has won!";
    if (result == WHITE_MATED) return "Black has won!";
    if (result == STALEMATE) return "Stalemate!";
    if (result == MATERIAL_DRAW) return "1/2-1/2. Insufficient material!";
    if (result == REPETITION_DRAW) return "1/2-1/2. Repetition!";
    if (p.reversiblePlies >= 100) return "Draw (no capture or pawn move in last 50 moves)";
    return "Program error....";
}

// Selecting everything and replacing it with an empty string empties the edit control. Each move
// line is then appended with a CR LF, the line end a multi-line edit control needs.
static void fillMoveTextBox(const Position& p) {
    SendMessageA(moveTextBox, EM_SETSEL, 0, -1);
    SendMessageA(moveTextBox, EM_REPLACESEL, FALSE, (LPARAM) "");
    int lines = moveLineCount(p.plyCount);
    for (int i = 0; i < lines; i++) {
        char line[MOVE_LINE_SIZE + 2];
        snprintf(line, sizeof line, "%s\r\n", moveLines[i]);
        SendMessageA(moveTextBox, EM_REPLACESEL, FALSE, (LPARAM)line);
    }
    // A finished game ends with its result; the driver's flags are the
    // worker's while it searches.
    const char* result = thinking.load() ? "" : gameResultText(engine.game.result, gameClock.flagged);
    // An empty result text adds no line.
    if (*result) {
        char line[MOVE_LINE_SIZE + 2];
        snprintf(line, sizeof line, "%s\r\n", result);
        SendMessageA(moveTextBox, EM_REPLACESEL, FALSE, (LPARAM)line);
    }
}

// Shows the EPD line's text after its first blank, broken at most once. With a 60-character
// remainder whose first ';' at or after index 45 is at index 50, characters 0 to 50 form the first
// line and the rest, from index 51, forms the second.
static void drawEpdInformation(HDC dc) {
    const BoardGeometry& g = geometry;
    const char* rest = strchr(currentEpdLine, ' ');
    // Nothing is shown outside EPD mode, for an empty line, or for a line without a blank.
    if (!epdMode || !currentEpdLine[0] || !rest) return;
    rest++;
    char first[EPD_LINE_MAX + 1];
    // The copy is cut to the buffer's size, so only the first line can lose characters to it.
    snprintf(first, sizeof first, "%s", rest);
    const char* second = "";
    if ((int)strlen(first) > EPD_FIRST_LINE_MAX) {
        // The search for ';' starts at EPD_FIRST_LINE_MAX, so the first line keeps at least that
        // many characters and ends with the ';'. second points into the original text just past
        // it. Without a ';' there the whole text stays on one line.
        char* cut = strchr(first + EPD_FIRST_LINE_MAX, ';');
        if (cut) {
            second = rest + (cut - first) + 1;
            cut[1] = '\0';
        }
    }
    int below = g.frameTop + g.frameSize + LINE_STEP;
    textAt(dc, TEXT_LEFT, below, first);
    if (*second) textAt(dc, TEXT_LEFT, below + LINE_STEP, second);
    char number[64];
    // The trailing blanks paint over the digits of a longer number shown before, since the
    // background is opaque.
    snprintf(number, sizeof number, "Current position in EPD testsuite is nr %d   ", epdNumber);
    textAt(dc, TEXT_LEFT, EPD_NUMBER_TOP, number);
    // The search's best move as its last report gave it; the search's own
    // variables belong to the worker thread.
    ThinkingShown report = thinkingShown();
    for (int i = 0; i < epdBestMoves.count; i++) {
        // A key move counts as found when its low twelve bits equal those of the reported best
        // move; a best move of 0 matches nothing.
        if (report.bestMove == 0 || ((epdBestMoves.moves[i] ^ report.bestMove) & 4095) != 0) continue;
        char found[64];
        // Elapsed milliseconds are cut to hundredths of a second: 12345 ms gives 12345 / 10 =
        // 1234, shown as 12.34 s.
        snprintf(found, sizeof found, "Key move found in %3.2f s", (double)(report.elapsedMs / 10) / 100.0);
        textAt(dc, TEXT_LEFT, below + LINE_STEP, found);
        break;
    }
}

void paintWindow(HWND window) {
    // While the worker searches it owns the game position; the display copy
    // then shows the position the search started from.
    if (!thinking.load()) *displayPosition = engine.game.position;
    // From here on every layer is drawn from the same position p.
    const Position& p = *displayPosition;
    // The geometry is recomputed on every paint, so a resize is followed without a message of its
    // own.
    updateGeometry(window);

    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    drawFrameAndSquares(dc, p);
    drawCoordinates(dc);
    if (setUpMode) drawPalette(dc);
    // The move text box is hidden while the board is being edited.
    ShowWindow(moveTextBox, setUpMode ? SW_HIDE : SW_SHOW);
    // Pieces are drawn after the squares, and targets after the pieces, so a capture ring lies
    // over the piece it marks.
    for (int sq = 0; sq < 64; sq++) {
        if (!p.board[sq]) continue;
        int column, row;
        squareToColumnRow(sq, flipView, column, row);
        drawPiece(dc, column, row, p.board[sq]);
    }
    drawTargets(dc, p);
    drawClocksOn(dc);
    // The texts from here on are opaque on the background colour, so each one hides whatever was
    // painted under it before.
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, backgroundColour);
    // The driver sets the result flags on the worker thread; a game being
    // searched is not over.
    bool over = !thinking.load() && gameOver(engine.game);
    // A finished game stops the computer from moving and puts the arrow cursor back.
    if (over) {
        textAt(dc, TEXT_LEFT, RESULT_TEXT_TOP, endOfGameMessage(p));
        machineToMove = false;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
    fillMoveTextBox(p);
    if (!over) {
        char line[VARIATION_TEXT_SIZE + 64];
        // The hint is looked up for p, so a hint from an earlier position shows nothing here.
        const Move hint = setUpMode ? NULL_MOVE : hintShownIn(hintShown, p);
        if (hint != NULL_MOVE) {
            char san[MOVE_TEXT_SIZE];
            moveToSan(p, p.sideToMove, hint, san);
            // Trailing blanks of the move text are cut so the padding after it starts right behind
            // the move.
            for (size_t n = strlen(san); n > 0 && san[n - 1] == ' '; n--) san[n - 1] = '\0';
            // Blanks after the text cover a longer score line painted before.
            snprintf(line, sizeof line, "Hint: %s%40s", san, "");
        } else if (showScore) {
            // The score and variation come from the search's last report, not from the search's
            // own variables.
            ThinkingShown shown = thinkingShown();
            snprintf(line, sizeof line, "Score for machine: %d  %s", shown.score, shown.variation);
        } else {
            // With nothing to show, 26 blanks paint over the line shown before.
            snprintf(line, sizeof line, "%26s", "");
        }
        // The hint or score line sits at a third of the space above the frame.
        textAt(dc, TEXT_LEFT, geometry.frameTop / 3, line);
    }
    drawEpdInformation(dc);
    // The wait cursor stays while a search runs, whatever the end-of-game branch set.
    if (thinking.load()) SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EndPaint(window, &ps);
    // The status line is updated after EndPaint, on every paint.
    showStatusLine();
    // A computer move that waited for this paint is posted once, after the board shows the
    // position it answers; clearing the flag keeps the next paint from posting it again.
    if (pendingComputerMove) {
        PostMessageA(window, MSG_COMPUTER_TO_MOVE, 0, 0);
        pendingComputerMove = false;
    }
}

// Nothing happens before the status control or the display copy exist.
void showStatusLine() {
    if (!statusLineBox || !displayPosition) return;
    const Position& p = *displayPosition;
    const bool searching = thinking.load();
    const bool over = !searching && gameOver(engine.game);
    // As in paintWindow, a game being searched is never reported as over.
    const StatusFacts facts{over ? endOfGameMessage(p) : "", setUpMode, analyzeMode.load(), searching,
                            p.sideToMove};
    const std::string text = statusLineText(facts);
    // Set only when it changes: every paint asks.
    char shown[256] = "";
    // Texts longer than the 256-byte buffer read back cut short, so they compare unequal and are
    // set again.
    GetWindowTextA(statusLineBox, shown, sizeof shown);
    if (text != shown) SetWindowTextA(statusLineBox, text.c_str());
}

// A square's centre in client pixels, with the flip applied the same way as for the pieces.
static POINT squareCentre(int square) {
    int column, row;
    squareToColumnRow(square, flipView, column, row);
    return {squareLeft(geometry, column) + geometry.squareSize / 2,
            squareTop(geometry, row) + geometry.squareSize / 2};
}

// Drawn straight onto a window DC; the next paint of the board covers it again.
void drawMoveLine(HWND window, Move m) {
    if (m == NULL_MOVE) return;
    HDC dc = GetDC(window);
    HGDIOBJ oldPen = SelectObject(dc, moveLinePen);
    POINT from = squareCentre(moveFrom(m));
    POINT to = squareCentre(moveTo(m));
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SelectObject(dc, oldPen);
    ReleaseDC(window, dc);
}

// R2_NOT inverts pixels, so drawing the same line twice brings them back. The first line erases
// the band drawn by the last call and the second draws the new band, so oldEnd must be the newEnd
// of the previous call.
void drawRubberBand(HWND window, POINT from, POINT oldEnd, POINT newEnd) {
    HDC dc = GetDC(window);
    HGDIOBJ oldPen = SelectObject(dc, moveLinePen);
    int oldMode = SetROP2(dc, R2_NOT);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, oldEnd.x, oldEnd.y);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, newEnd.x, newEnd.y);
    SetROP2(dc, oldMode);
    SelectObject(dc, oldPen);
    ReleaseDC(window, dc);
}

// The line goes at the first text position below the frame. The opaque background covers the
// earlier line only as far as the new text reaches.
void drawThinkingLine(HWND window, const char* line) {
    HDC dc = GetDC(window);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, backgroundColour);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    textAt(dc, TEXT_LEFT, geometry.frameTop + geometry.frameSize + LINE_STEP, line);
    ReleaseDC(window, dc);
}
