// A reporter that records what the engine reports instead of printing it,
// for tests that check the remarks, errors, thinking lines and verdicts.
#pragma once
#include <string>
#include <vector>

#include "engine/report.h"

// One thinking line as it arrived, with its variation copied.
struct RecordedThinking {
    int score;
    bool parenthesised;
    int depth;
    long long elapsedMs;
    long long nodes;
    std::vector<Move> moves;
};

// While alive, it is the installed reporter; the one before comes back
// afterwards. Only one lives at a time.
struct RecordingReporter {
    RecordingReporter();
    ~RecordingReporter();
    // The remarks one after the other, as a face would print them whole.
    std::string messages;
    std::vector<std::string> errors;
    std::vector<RecordedThinking> thinking;
    // "move number, side, external book" of each chosen move.
    std::vector<std::string> moveNumbers;
    std::vector<int> resignations;
    std::vector<GameEnd> gameEnds;
    Reporter saved;
};
