/*
 * Holds the process-wide mode flags and routes remarks and error reports to the right stream:
 * standard error when notesOnStandardError is set, plain standard output outside UCI, or one "info
 * string" line for each non-empty line in UCI mode.
 */
#include "engine/mode.h"

#include <cstdarg>
#include <cstdio>
#include <string>

const char* const productName = "Brixa 4.03a";
bool windowMode = false;
bool uciMode = false;
bool randomMode = true;
float timeFactor = 0.5f;
void (*windowErrorHandler)(const char* message) = nullptr;
bool notesOnStandardError = false;

void printNote(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    // Formats in two passes: the first, into a null buffer, gives the length, and the second
    // writes the text. The second pass needs its own va_list copy because the first pass uses up
    // the arguments. The size + 1 lets vsnprintf put its terminator in the string's own trailing
    // null.
    int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? (size_t)length : 0, '\0');
    if (length > 0) vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    if (notesOnStandardError) {
        fputs(text.c_str(), stderr);
        fflush(stderr);
    } else if (!uciMode) {
        fputs(text.c_str(), stdout);
    } else {
        // Splits at each newline, so "a\n\nb\n" prints "info string a" and "info string b"; the
        // empty middle line and the trailing newline add nothing.
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) printf("info string %.*s\n", (int)(end - start), text.c_str() + start);
            start = end + 1;
        }
    }
    fflush(stdout);
}

void unrecoverableError(const char* message) {
    if (windowMode && windowErrorHandler) {
        windowErrorHandler(message);
        return;
    }
    // In UCI mode, or with notes on standard error, the message goes through printNote, so it
    // becomes an info string or goes to stderr instead of a tellusererror line.
    if (uciMode || notesOnStandardError) printNote("Unrecoverable error: %s\n", message);
    else printf("tellusererror Unrecoverable error: %s\n", message);
    fflush(stdout);
}
