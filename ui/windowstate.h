// What the window keeps about the game besides the engine's own state:
// presentation flags, the display copy of the game position and the names
// of the files last used.
#pragma once
#include <atomic>

#include "engine/position.h"
#include "ui/boardmarks.h"

extern int machineColour;
extern bool machineToMove;
extern bool userMakesAllMoves;
extern bool setUpMode;
extern bool flipView;
extern bool showScore;
extern bool positionLoaded;
extern bool pendingComputerMove;
extern bool epdMode;
// The engine resigned in the search that just ended (set on the worker
// thread); shown from then on until the next game.
extern bool computerResigned;
extern bool computerResignedShown;
extern int maximumGameLength;
extern int perftDepth;
// Set while the worker thread searches; the only hand-shake between the
// two threads. The worker owns the game position while it is set.
extern std::atomic<bool> thinking;
// The copy of the game position that painting reads.
extern Position* displayPosition;
// The computer's last score and its variation as text (score line).
extern int lastComputerScore;
constexpr int VARIATION_TEXT_SIZE = 400;
extern char variationTextShown[VARIATION_TEXT_SIZE];

// The squares the piece being dragged may go to (dots on the board).
extern uint64_t dragTargets;
// The last hint, shown while its position is on the board.
extern Hint hintShown;

constexpr int FILE_NAME_SIZE = 256;
extern char fileName[FILE_NAME_SIZE];
