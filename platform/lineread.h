// The C library's standard input read by lines, with the length counted
// as the characters arrive, so that zero bytes in a line cannot hide where
// it ends. Shared by the POSIX and the Win32 readers.
#pragma once

// Like fgets on stdin: at most size - 1 characters, up to and including a
// newline, then a zero byte. The number of characters stored, or -1 at end
// of input with nothing read.
int readLineCounted(char* buffer, int size);
