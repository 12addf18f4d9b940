/*
 * Hands each kind of engine output to the matching callback of the global reporter and drops it
 * when that callback is null.
 */
#include "engine/report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

Reporter reporter = {};

void reportMessage(const char* format, ...) {
    if (!reporter.message) return;
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    // A null buffer only measures, and this pass uses up the argument list, hence the copy. The
    // write gets size + 1 for the terminator, so "%d" of 42 measures 2 and writes 3 bytes. A
    // negative length sends empty text.
    int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // However long the text (a directory path), it goes out whole.
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0) vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    reporter.message(text.c_str());
}

void reportError(const char* text) {
    if (reporter.error) reporter.error(text);
}

void reportThinking(const ThinkingLine& line) {
    if (reporter.thinking) reporter.thinking(line);
}

void reportMoveNumber(int number, int side, bool fromExternalBook) {
    if (reporter.moveNumber) reporter.moveNumber(number, side, fromExternalBook);
}

void reportResign(int side) {
    if (reporter.resign) reporter.resign(side);
}

void reportGameEnd(GameEnd reason) {
    if (reporter.gameEnd) reporter.gameEnd(reason);
}
