/*
 * Prints the search's reported best line as WinBoard thinking output: formatVariation builds the
 * blank-separated move text in a fixed buffer, and winboardThinking prints the numbers before it
 * and flushes each line.
 */
#include "protocol/thinkingline.h"

#include <cstdio>
#include <cstring>

#include "notation/movetext.h"

namespace {
// WinBoard counts the thinking time in centiseconds.
constexpr long long MS_PER_CENTISECOND = 10;
}  // namespace

void formatVariation(char* buffer, const Move* moves, int count) {
    size_t length = 0;
    buffer[0] = '\0';
    for (int i = 0; i < count && length < (size_t)PV_TEXT_STOP; i++) {
        char text[MOVE_TEXT_SIZE];
        moveToText(text, moves[i]);
        size_t add = strlen(text);
        // The 2 leaves room for the trailing blank and the terminator, so the text never passes
        // THINKING_BUFFER_SIZE.
        if (length + add + 2 > (size_t)THINKING_BUFFER_SIZE) break;
        memcpy(buffer + length, text, add);
        length += add;
        // A move text that already ends in a blank gets no second one.
        if (buffer[length - 1] != ' ') buffer[length++] = ' ';
        buffer[length] = '\0';
    }
}

void winboardThinking(const ThinkingLine& line) {
    char variation[THINKING_BUFFER_SIZE];
    formatVariation(variation, line.moves, line.length);
    // Milliseconds become WinBoard centiseconds by whole division: 1234 ms prints 123.
    printf("%2d %7d %5d %8lld ", line.depth, line.score, (int)(line.elapsedMs / MS_PER_CENTISECOND), line.nodes);
    if (line.parenthesised) printf("(%s)\n", variation);
    else printf("%s\n", variation);
    fflush(stdout);
    // Only the first repeat is reported, after the line itself has been flushed.
    for (int i = 2; i < line.length; i++) {
        if (line.moves[i] == line.moves[i - 2]) {
            char text[MOVE_TEXT_SIZE];
            moveToText(text, line.moves[i]);
            printf("Probably invalid pv move: %s\n", text);
            fflush(stdout);
            break;
        }
    }
}
