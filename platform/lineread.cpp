/*
 * Fills a buffer from standard input one character at a time, stopping after a newline, at end of
 * input or when full.
 */
#include "platform/lineread.h"

#include <cstdio>

int readLineCounted(char* buffer, int size) {
    if (size < 1) return -1;
    int n = 0;
    while (n < size - 1) {
        int c = getc(stdin);
        if (c == EOF) break;
        buffer[n++] = (char)c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return n == 0 ? -1 : n;
}
