/*
 * Defines one move list at namespace scope, starting empty.
 */
#include "engine/move.h"

MoveList moveList;
