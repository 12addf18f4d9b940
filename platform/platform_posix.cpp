// POSIX kernel services: monotonic clock, nanosleep, and a probe of
// file descriptor 0 with poll.
#include "platform/platform.h"

#include "platform/lineread.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

uint32_t tickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

uint64_t physicalMemoryBytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return (uint64_t)pages * (uint64_t)pageSize;
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

std::string programPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    path[length] = 0;
    return path;
}

void setStandardOutputBinary() {}

FILE* startChild(const std::vector<std::string>& arguments) {
    // Each argument in single quotes for the shell, a quote as '\''.
    std::string command;
    for (const std::string& a : arguments) {
        command += command.empty() ? "'" : " '";
        for (char c : a) {
            if (c == '\'') command += "'\\''";
            else command += c;
        }
        command += "'";
    }
    return popen(command.c_str(), "r");
}

int finishChild(FILE* child) {
    const int status = pclose(child);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void sleepMilliseconds(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

void ignoreInterrupts() { signal(SIGINT, SIG_IGN); }

int stdinReadChar() { return getc(stdin); }

void stdinUnreadChar(int c) {
    if (c != EOF) ungetc(c, stdin);
}

int stdinReadLine(char* buffer, int size) {
    return readLineCounted(buffer, size);
}

// Characters that the C library has already read from the descriptor but
// not yet handed out.
static int bufferedInput() {
    return (int)(stdin->_IO_read_end - stdin->_IO_read_ptr);
}

bool stdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int stdinWaiting() {
    int buffered = bufferedInput();
    if (buffered > 0) return buffered;
    if (feof(stdin)) return 1;
    pollfd pfd{0, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return 0;
    if (pfd.revents & POLLNVAL) return 1;
    int count = 0;
    if (ioctl(0, FIONREAD, &count) != 0 || count <= 0) return 1;  // end of input
    return count;
}
