// The move text beside the board and the computer's variation as text.
#pragma once
#include "engine/game.h"
#include "engine/position.h"

constexpr int MOVE_LINES = 50;
constexpr int MOVE_LINE_SIZE = 21;
// Only the last this many move pairs are written again at a rebuild.
constexpr int MOVE_PAIRS_REWRITTEN = 20;

// One line per move pair; lines not rewritten keep their text.
extern char moveLines[MOVE_LINES][MOVE_LINE_SIZE];

// Replays the game record of game from start (the game's start position)
// and writes the SAN lines of the last twenty move pairs. A check on the
// last ply is a mate ("#") when mateReported or when lastComputerScore says
// mate; otherwise "+".
void buildMoveLines(const Position& start, const Position& game, bool mateReported,
                    int lastComputerScore);
// The number of lines painting shows for a game of plies half-moves.
int moveLineCount(int plies);

// The variation pv[0..length) in SAN, played out on a copy of display, each
// move followed by a blank, a checking move marked "+"; in parentheses when
// asked.
void variationText(const Position& display, const Move* pv, int length, bool parenthesised,
                   char* out, int size);

// The result of a finished game as the move text and PGN write it ("1-0",
// "0-1", "1/2-1/2"): a fallen flag (the colour, -1 for none) loses, else
// the game's result decides; "" while the game goes on.
const char* gameResultText(GameResult result, int flagged);
