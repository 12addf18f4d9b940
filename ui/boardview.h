// Painting the board, the pieces and the texts around them.
#pragma once
#include <windows.h>

#include "engine/move.h"
#include "ui/geometry.h"

// The board's place, recomputed at creation and at every paint, in the
// client area above the status line.
extern BoardGeometry geometry;
constexpr int STATUS_LINE_HEIGHT = 24;
// The status line at the foot of the window (a static control).
extern HWND statusLineBox;

void createDrawingObjects();
void deleteDrawingObjects();
void updateGeometry(HWND window);
// WM_PAINT: everything in its order; posts the pending computer move after.
void paintWindow(HWND window);
// The computer's move as a red line from square centre to square centre.
void drawMoveLine(HWND window, Move m);
// The rubber band of a drag: erases the line to the old end and draws the
// line to the new one (inverting pixels).
void drawRubberBand(HWND window, POINT from, POINT oldEnd, POINT newEnd);
// The two clocks beside the board, drawn now (the clock's timer).
void drawClocks(HWND window);
// The status line's text for the game as it stands now.
void showStatusLine();
// The thinking line at the foot of the board, over the background colour.
void drawThinkingLine(HWND window, const char* line);
