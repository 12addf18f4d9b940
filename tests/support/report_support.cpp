/*
 * Installs recording hooks in the global reporter for a RecordingReporter's lifetime. Each hook
 * appends to the live recorder's matching member through active. The destructor restores the whole
 * saved reporter, then clears active.
 */
#include "support/report_support.h"

namespace {

RecordingReporter* active = nullptr;

// The hooks dereference active unchecked; they are installed only while a recorder lives.
void recordMessage(const char* text) { active->messages += text; }
void recordError(const char* text) { active->errors.push_back(text); }
void recordThinking(const ThinkingLine& line) {
    active->thinking.push_back({line.score, line.parenthesised, line.depth, line.elapsedMs, line.nodes,
                                std::vector<Move>(line.moves, line.moves + line.length)});
}
void recordMoveNumber(int number, int side, bool fromExternalBook) {
    // Number 12, side 1 and a book move give "12 black book"; any side other than 0 is written as
    // black.
    active->moveNumbers.push_back(std::to_string(number) + (side == 0 ? " white" : " black") +
                                  (fromExternalBook ? " book" : ""));
}
void recordResign(int side) { active->resignations.push_back(side); }
void recordGameEnd(GameEnd reason) { active->gameEnds.push_back(reason); }

}  // namespace

RecordingReporter::RecordingReporter() : saved(reporter) {
    active = this;
    reporter.message = recordMessage;
    reporter.error = recordError;
    reporter.thinking = recordThinking;
    reporter.moveNumber = recordMoveNumber;
    reporter.resign = recordResign;
    reporter.gameEnd = recordGameEnd;
}

RecordingReporter::~RecordingReporter() {
    reporter = saved;
    active = nullptr;
}
