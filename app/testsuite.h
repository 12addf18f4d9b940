// "brixa testsuite FILE SECONDS": every position of an EPD file searched
// for at most SECONDS, with the loop ended early once the budget is used and
// the key move is best; one line per position and the count found.
#pragma once

// Returns the process's exit code: 0, or 1 when the file cannot be read or
// one of its positions could not be searched (no legal position, no key move).
int runTestSuite(const char* fileName, double seconds);
