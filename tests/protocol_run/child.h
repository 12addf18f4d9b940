// Runs a program as a GUI would: its standard input and output on pipes,
// in a scratch working directory, with deadlines on every wait.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct Child {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string received;  // everything read so far, carriage returns dropped
};

// Output beyond this size means a program that writes without end; the
// program is stopped and the output so far judged.
constexpr size_t OUTPUT_LIMIT = 4u << 20;

// Splits a command held in an environment variable at blanks.
std::vector<std::string> commandFromEnvironment(const char* variable);

// With withErrors the program's standard error goes into the same pipe.
Child startChild(const std::vector<std::string>& command, const std::string& directory, bool withErrors = false);
void sendToChild(Child& child, const std::string& text);
void closeChildInput(Child& child);
// Reads until the output from offset on contains the text; false at the
// deadline or when the output ends without it.
bool readChildUntil(Child& child, const std::string& text, int timeoutMs, size_t offset = 0);
// Reads to the end of the output and waits for the exit; the exit code, or
// -1 when the child had to be killed at the deadline.
int finishChild(Child& child, int timeoutMs);

// A fresh empty directory below the system's temporary folder.
std::string makeScratchDirectory();
void writeFile(const std::string& path, const std::string& contents);

// Runs the program on the whole input (then the end of input) in a scratch
// directory holding the given files; the output and the exit code.
struct Transcript {
    std::string output;
    int exitCode;
};
Transcript runTranscript(const std::vector<std::string>& command, const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& files = {},
                         bool withErrors = false);

// Compares output with an expected text in which "<T>" stands for a time
// printed as seconds with three decimals, "<N>" for an integer, "<*>" for
// the rest of a line, "<MOVE>" for a coordinate move and "<THINKING>" for
// any number of thinking lines, "<UCIMOVE>" for a UCI move, "<PONDER>" for
// a ponder move after it or none, and "<INFO>" for any number of UCI info
// lines.
bool matchesWithTimes(const std::string& output, const std::string& expected);

// The first `plies` half-moves of a legal game of 1300 knight moves and pawn
// pushes in which no position comes back and no fifty half-moves pass
// without a pawn move: longer than the game record's 1000 half-moves.
std::vector<std::string> longGameMoves(int plies);
// The legal moves of White after the first 1200 half-moves of that game.
extern const char* const longGameLegalAfter1200;
