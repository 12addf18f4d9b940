// The one way out of the engine: every remark, error, thinking line and
// verdict that the layers below the faces produce goes through the reporter,
// which the face that runs (WinBoard, UCI or the window) installs. Nothing
// is printed while no face has installed one (tests, the bench).
#pragma once
#include "engine/move.h"

// One line of the search's thinking: what every face shows of it.
struct ThinkingLine {
    int score;
    // A table answer at the root rather than a searched line.
    bool parenthesised;
    // The iteration, in plies.
    int depth;
    long long elapsedMs;
    long long nodes;
    // The principal variation, best move first.
    const Move* moves;
    int length;
    // The line's place among several best lines (MultiPV), 1 for the best;
    // 0 when the search looks for one line only.
    int rank = 0;
    // Tablebase answers so far; -1 when no tables are loaded.
    long long tableHits = -1;
};

// How a game ended without a move from the engine.
enum class GameEnd { DEAD_DRAW };

// Each callback may be null: that output is dropped.
struct Reporter {
    // A remark for the person behind the face, one or more lines.
    void (*message)(const char* text);
    // A text reader could not use what it was given.
    void (*error)(const char* text);
    void (*thinking)(const ThinkingLine& line);
    // The driver chose the move of this move number for side (0 White,
    // 1 Black), from the external book or not.
    void (*moveNumber)(int number, int side, bool fromExternalBook);
    // The engine, playing side, gives up.
    void (*resign)(int side);
    void (*gameEnd)(GameEnd reason);
};

// Starts silent; a face assigns it whole at its start.
extern Reporter reporter;

// The remark as printf formats it.
void reportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void reportError(const char* text);
void reportThinking(const ThinkingLine& line);
void reportMoveNumber(int number, int side, bool fromExternalBook);
void reportResign(int side);
void reportGameEnd(GameEnd reason);
