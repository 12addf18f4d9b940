/*
 * Defines the window state declared in the header, starting with the computer as Black, every flag
 * off, all counts zero and no display position.
 */
#include "ui/windowstate.h"

int machineColour = BLACK;
bool machineToMove = false;
bool userMakesAllMoves = false;
bool setUpMode = false;
bool flipView = false;
bool showScore = false;
bool positionLoaded = false;
bool pendingComputerMove = false;
bool epdMode = false;
bool computerResigned = false;
bool computerResignedShown = false;
int maximumGameLength = 0;
int perftDepth = 0;
std::atomic<bool> thinking{false};
Position* displayPosition = nullptr;
int lastComputerScore = 0;
char variationTextShown[VARIATION_TEXT_SIZE];
char fileName[FILE_NAME_SIZE];
uint64_t dragTargets = 0;
Hint hintShown;
