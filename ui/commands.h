// The menu commands, the hand-over of the move to the computer and back,
// and the end-of-game test.
#pragma once
#include <windows.h>

void runCommand(HWND window, int id);
// Greys every command but "Stop thinking" while the worker searches.
void greyMenu(HWND window, bool grey);
void onComputerToMove(HWND window);
void onComputerMoved(HWND window);
// The hint's search has ended: its move is shown on the board.
void onHintDone(HWND window);
// The clock's timer: redraws the clocks and lets a fallen flag end the game.
void onClockTick(HWND window);
// True when the game is over (and then the computer does not start).
bool endOfGameTest(HWND window);
void startNewGame();
void rebuildMoveText();
// The side to move follows from the length of the game record.
void sideToMoveFromParity();
// Ends set-up mode; the edited board becomes the game's start position.
void leaveSetUpMode();
