// Win32 kernel services: GetTickCount, Sleep, and the
// standard-input probe for a pipe or a console.
#include "platform/platform.h"

#include "platform/lineread.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

uint32_t tickCount() { return GetTickCount(); }

std::string programPath() {
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return "";
    return std::string(path, length);
}

void setStandardOutputBinary() { _setmode(_fileno(stdout), _O_BINARY); }

FILE* startChild(const std::vector<std::string>& arguments) {
    // cmd.exe takes the line: each argument in double quotes (no argument
    // here holds one), and the whole line once more, since cmd drops the
    // outer pair.
    std::string command = "\"";
    for (const std::string& a : arguments) {
        if (a.find('"') != std::string::npos) return nullptr;
        command += (command.size() > 1 ? " \"" : "\"") + a + "\"";
    }
    command += "\"";
    return _popen(command.c_str(), "rb");
}

int finishChild(FILE* child) { return _pclose(child); }

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

uint64_t physicalMemoryBytes() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys;
}

void sleepMilliseconds(int ms) {
    if (ms > 0) Sleep((DWORD)ms);
}

// Standard input comes either straight from the C library or, when the
// handle is a pipe that PeekNamedPipe cannot look into (a POSIX pipe under
// Wine answers ERROR_NOT_SUPPORTED), from a feeder thread that reads the C
// library's stream into memory, where the probe can see it. Once the feeder
// runs, every line is taken from its buffer.
enum InputKind { INPUT_UNKNOWN, INPUT_PIPE, INPUT_CONSOLE, INPUT_FED };
static InputKind inputKind = INPUT_UNKNOWN;
static HANDLE inputHandle;

static std::mutex feedMutex;
static std::condition_variable feedChanged;
static std::string feed;
static bool feedEnded = false;
static std::thread feeder;

static void feedInput() {
    char chunk[4096];
    for (;;) {
        int got = readLineCounted(chunk, sizeof chunk);
        std::lock_guard<std::mutex> lock(feedMutex);
        if (got < 0) {
            feedEnded = true;
            feedChanged.notify_all();
            return;
        }
        feed.append(chunk, (size_t)got);
        feedChanged.notify_all();
    }
}

static void startFeeder() {
    inputKind = INPUT_FED;
    feeder = std::thread(feedInput);
    // The feeder blocks in a read for the rest of the process; the process
    // ends with exit(), which does not wait for it.
    feeder.detach();
}

void ignoreInterrupts() { SetConsoleCtrlHandler(nullptr, TRUE); }

int stdinReadChar() { return getc(stdin); }

void stdinUnreadChar(int c) {
    if (c != EOF) ungetc(c, stdin);
}

int stdinReadLine(char* buffer, int size) {
    if (inputKind != INPUT_FED) return readLineCounted(buffer, size);
    if (size < 2) return -1;
    std::unique_lock<std::mutex> lock(feedMutex);
    size_t limit = (size_t)size - 1;
    feedChanged.wait(lock, [&] {
        return feedEnded || feed.size() >= limit || feed.find('\n') != std::string::npos;
    });
    if (feed.empty()) return -1;
    size_t newline = feed.find('\n');
    size_t take = newline == std::string::npos ? feed.size() : newline + 1;
    if (take > limit) take = limit;
    memcpy(buffer, feed.data(), take);
    buffer[take] = '\0';
    feed.erase(0, take);
    return (int)take;
}

bool stdinIsTerminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

int stdinWaiting() {
    if (inputKind == INPUT_FED) {
        std::lock_guard<std::mutex> lock(feedMutex);
        if (!feed.empty()) return (int)feed.size();
        return feedEnded ? 1 : 0;
    }
    if (stdin->_cnt > 0) return stdin->_cnt;
    if (inputKind == INPUT_UNKNOWN) {
        inputHandle = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode;
        if (!GetConsoleMode(inputHandle, &mode)) {
            inputKind = INPUT_PIPE;
        } else {
            inputKind = INPUT_CONSOLE;
            SetConsoleMode(inputHandle, mode & ~(DWORD)(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
            FlushConsoleInputBuffer(inputHandle);
            FlushConsoleInputBuffer(inputHandle);
        }
    }
    if (inputKind == INPUT_CONSOLE) {
        DWORD events = 0;
        if (!GetNumberOfConsoleInputEvents(inputHandle, &events)) return 0;
        return events >= 2 ? (int)events : 0;
    }
    DWORD available = 0;
    if (PeekNamedPipe(inputHandle, nullptr, 0, nullptr, &available, nullptr))
        return (int)available;
    DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED)
        return 1;  // the writer has gone: let the reader meet the end of input
    startFeeder();
    return stdinWaiting();
}
