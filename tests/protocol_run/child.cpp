#include "child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

extern char** environ;

std::vector<std::string> commandFromEnvironment(const char* variable) {
    std::vector<std::string> words;
    const char* value = getenv(variable);
    if (!value) return words;
    std::istringstream in(value);
    std::string word;
    // The program runs in a scratch folder: paths are made absolute first.
    while (in >> word) {
        if (word.find('/') != std::string::npos && std::filesystem::exists(word))
            word = std::filesystem::absolute(word).string();
        words.push_back(word);
    }
    return words;
}

static long long nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

Child startChild(const std::vector<std::string>& command, const std::string& directory, bool withErrors) {
    // Run by hand without ctest's environment, the program's variable may be unset.
    if (command.empty()) throw std::runtime_error("no program to start: set BRIXA_CMD (ctest sets it)");
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    signal(SIGPIPE, SIG_IGN);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    if (withErrors) posix_spawn_file_actions_adddup2(&actions, fromChild[1], 2);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    Child child;
    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + command[0]);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    child.input = toChild[1];
    child.output = fromChild[0];
    fcntl(child.output, F_SETFL, O_NONBLOCK);
    fcntl(child.input, F_SETFL, O_NONBLOCK);
    return child;
}

static bool readSome(Child& child, int waitMs);

// A program that answers while its input is still coming must not find its
// output pipe full: what it writes is read between the writes.
void sendToChild(Child& child, const std::string& text) {
    size_t done = 0;
    bool open = true;
    while (done < text.size()) {
        ssize_t n = write(child.input, text.data() + done, text.size() - done);
        if (n > 0) {
            done += (size_t)n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;  // the child has gone
        if (child.received.size() > OUTPUT_LIMIT) return;
        if (open) {
            open = readSome(child, 10);
        } else {
            usleep(10000);
        }
    }
}

void closeChildInput(Child& child) {
    if (child.input >= 0) close(child.input);
    child.input = -1;
}

// One read of whatever is there within the wait; false at the end of output.
static bool readSome(Child& child, int waitMs) {
    pollfd pfd{child.output, POLLIN, 0};
    if (poll(&pfd, 1, waitMs) <= 0) return true;
    char chunk[4096];
    ssize_t n = read(child.output, chunk, sizeof chunk);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; i++)
        if (chunk[i] != '\r') child.received += chunk[i];
    return true;
}

bool readChildUntil(Child& child, const std::string& text, int timeoutMs, size_t offset) {
    long long deadline = nowMs() + timeoutMs;
    while (child.received.find(text, offset) == std::string::npos) {
        long long left = deadline - nowMs();
        if (left <= 0 || !readSome(child, (int)(left < 100 ? left : 100))) return false;
    }
    return true;
}

int finishChild(Child& child, int timeoutMs) {
    long long deadline = nowMs() + timeoutMs;
    int status = 0;
    int code = -1;
    bool open = true;
    for (;;) {
        if (open) open = readSome(child, 20);
        else usleep(10000);
        // A program that writes without end is stopped, as at the deadline.
        if (child.received.size() > OUTPUT_LIMIT) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        pid_t done = waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (nowMs() >= deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
    }
    // What the program wrote before it ended. Another process (Wine's
    // server) may hold the pipe open, so the end of output is not awaited.
    while (open) {
        pollfd pfd{child.output, POLLIN, 0};
        if (poll(&pfd, 1, 50) <= 0) break;
        open = readSome(child, 0);
    }
    closeChildInput(child);
    close(child.output);
    return code;
}

std::string makeScratchDirectory() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/brixa-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp");
    return buffer.data();
}

void writeFile(const std::string& path, const std::string& contents) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    fwrite(contents.data(), 1, contents.size(), f);
    fclose(f);
}

Transcript runTranscript(const std::vector<std::string>& command, const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& files, bool withErrors) {
    // Wine has been seen to end a program before it ran a line. Every
    // transcript begins with output, so a silent failing start is tried
    // again; a program that wrote anything is judged as it ran.
    Transcript result;
    for (int attempt = 1;; attempt++) {
        std::string directory = makeScratchDirectory();
        for (const auto& file : files) {
            if (!file.first.empty() && file.first.back() == '/') {
                std::filesystem::create_directory(directory + "/" + file.first);
            } else {
                writeFile(directory + "/" + file.first, file.second);
            }
        }
        Child child = startChild(command, directory, withErrors);
        sendToChild(child, input);
        closeChildInput(child);
        result.exitCode = finishChild(child, 120000);
        result.output = child.received;
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
        if (!result.output.empty() || result.exitCode == 0 || attempt == 3) return result;
        fprintf(stderr, "%s ended with code %d before it wrote anything (attempt %d)\n",
                command[0].c_str(), result.exitCode, attempt);
    }
}

bool matchesWithTimes(const std::string& output, const std::string& expected) {
    std::string pattern;
    for (size_t i = 0; i < expected.size(); i++) {
        if (expected.compare(i, 3, "<T>") == 0) {
            pattern += "[ 0-9]*[0-9]\\.[0-9]{3}";
            i += 2;
            continue;
        }
        if (expected.compare(i, 3, "<N>") == 0) {
            pattern += "-?[0-9]+";
            i += 2;
            continue;
        }
        if (expected.compare(i, 3, "<*>") == 0) {
            pattern += "[^\n]*";
            i += 2;
            continue;
        }
        // A coordinate move: squares, then a blank or a promotion letter.
        if (expected.compare(i, 6, "<MOVE>") == 0) {
            pattern += "[a-h][1-8][a-h][1-8][ QRBN]";
            i += 5;
            continue;
        }
        // Any number of thinking lines (depth, score, time, nodes and the
        // variation), each possibly followed by the variation check's note.
        if (expected.compare(i, 10, "<THINKING>") == 0) {
            pattern += "([ 0-9][0-9] +-?[0-9]+ +[0-9]+ +[0-9]+ [^\n]*\n(Probably invalid pv move: [^\n]*\n)?)*";
            i += 9;
            continue;
        }
        // A UCI move: squares and a lower-case promotion letter, or "0000".
        if (expected.compare(i, 9, "<UCIMOVE>") == 0) {
            pattern += "([a-h][1-8][a-h][1-8][qrbn]?|0000)";
            i += 8;
            continue;
        }
        // A ponder move after "bestmove", or none.
        if (expected.compare(i, 8, "<PONDER>") == 0) {
            pattern += "( ponder [a-h][1-8][a-h][1-8][qrbn]?)?";
            i += 7;
            continue;
        }
        // Any number of UCI info lines with depth, time, nodes, score and
        // perhaps nodes per second and a variation.
        if (expected.compare(i, 6, "<INFO>") == 0) {
            pattern += "(info depth [0-9]+ time [0-9]+ nodes [0-9]+( nps [0-9]+)? score (cp|mate) -?[0-9]+"
                       "( pv( [a-h][1-8][a-h][1-8][qrbn]?)+)?\n)*";
            i += 5;
            continue;
        }
        char c = expected[i];
        if (strchr("\\^$.|?*+()[]{}", c)) pattern += '\\';
        pattern += c;
    }
    return std::regex_match(output, std::regex(pattern));
}

std::vector<std::string> longGameMoves(int plies) {
    std::ifstream file(BRIXA_PROTOCOL_DATA "/long_game.txt");
    std::vector<std::string> moves;
    std::string move;
    while ((int)moves.size() < plies && file >> move) moves.push_back(move);
    return moves;
}

const char* const longGameLegalAfter1200 =
    " a4b5 b4c5 d2d4 d2d3 a4a5 g4g5 d5e3 d5f4 d5b6 d5f6 d5c7 d5e7 f5e3 f5g3 f5d4 f5h4 f5d6 f5h6 f5e7 f5g7"
    " c1b2 c1a3 f1e2 f1g2 f1d3 f1h3 f1c4 a1b1 a1a2 a1a3 h1g1 h1h2 h1h3 h1h4 d1c2 d1e2 d1b3 e1e2 e1f2 ";
