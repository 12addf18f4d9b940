/*
 * Fills a Reporter with callbacks that write WinBoard lines to standard output, flushing after
 * each so the GUI sees them at once; installWinboardReporter makes it the global reporter.
 */
#include "protocol/winboardreport.h"

#include <cstdio>

#include "engine/position.h"
#include "protocol/thinkingline.h"

namespace {

void printRemark(const char* text) {
    fputs(text, stdout);
    fflush(stdout);
}

void printError(const char* text) {
    printf("tellusererror Unrecoverable error: %s\n", text);
    fflush(stdout);
}

void printMoveNumber(int number, int side, bool fromExternalBook) {
    printf("Movenr: %d %s %s %s\n", number, side == BLACK ? "(black)" : "(white)",
           fromExternalBook ? " from external book" : "", "");
    fflush(stdout);
}

// The resigning side is ignored, so the line is always a bare resign.
void printResign(int) {
    printf("resign\n");
    fflush(stdout);
}

void printGameEnd(GameEnd) {
    // The only game end the driver reports is the dead draw.
    printf("eog(1)\n");
    fflush(stdout);
}

}  // namespace

Reporter winboardReporter() {
    // Fields not assigned below keep their value-initialised defaults.
    Reporter r = {};
    r.message = printRemark;
    r.error = printError;
    r.thinking = winboardThinking;
    r.moveNumber = printMoveNumber;
    r.resign = printResign;
    r.gameEnd = printGameEnd;
    return r;
}

void installWinboardReporter() { reporter = winboardReporter(); }
