// Win32 kernel services: GetTickCount, Sleep, and the
// standard-input probe for a pipe or a console.
#include "platform/platform.h"

#include "platform/lineread.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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

static bool handleMissing(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

// The C library cannot reopen a stream that started without a handle: the
// stream takes the place of one opened on the console.
static void streamToConsole(FILE* stream, int descriptor) {
    const int console = _open("CONOUT$", _O_WRONLY | _O_TEXT);
    if (console < 0) return;
    const bool moved = _dup2(console, descriptor) == 0;
    _close(console);
    if (!moved) return;
    FILE* opened = _fdopen(descriptor, "w");
    if (opened) *stream = *opened;
}

void useParentConsole() {
    const bool outputMissing = handleMissing(STD_OUTPUT_HANDLE);
    const bool errorMissing = handleMissing(STD_ERROR_HANDLE);
    if (!outputMissing && !errorMissing) return;
    // A console the process already has (Wine hands the parent's on) serves
    // as well.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
    if (outputMissing) streamToConsole(stdout, 1);
    if (errorMissing) {
        streamToConsole(stderr, 2);
        setvbuf(stderr, nullptr, _IONBF, 0);
    }
}

void setStandardOutputBinary() { _setmode(_fileno(stdout), _O_BINARY); }

// The Windows build's libraries report only real failures.
void withStandardErrorQuiet(void (*work)()) { work(); }

// One argument as the C runtime of the child splits its command line: in
// double quotes, a quote escaped with a backslash, and the backslashes
// before a quote or the closing quote doubled.
static void appendQuoted(std::string& line, const std::string& argument) {
    if (!line.empty()) line += ' ';
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

bool startChild(const std::vector<std::string>& arguments, ChildProcess& child) {
    child = ChildProcess{};
    if (arguments.empty()) return false;
    std::string line;
    for (const std::string& a : arguments) appendQuoted(line, a);
    // The child's ends are inherited, this program's ends are not, so that
    // each child sees the end of its input when this program closes it.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inputRead = nullptr, inputWrite = nullptr, outputRead = nullptr, outputWrite = nullptr;
    if (!CreatePipe(&inputRead, &inputWrite, &inherited, 0)) return false;
    if (!CreatePipe(&outputRead, &outputWrite, &inherited, 0)) {
        CloseHandle(inputRead);
        CloseHandle(inputWrite);
        return false;
    }
    SetHandleInformation(inputWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE error = nullptr;
    const HANDLE ownError = GetStdHandle(STD_ERROR_HANDLE);
    if (ownError && ownError != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), ownError, GetCurrentProcess(), &error, 0, TRUE, DUPLICATE_SAME_ACCESS);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead;
    startup.hStdOutput = outputWrite;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process) != 0;
    CloseHandle(inputRead);
    CloseHandle(outputWrite);
    if (error) CloseHandle(error);
    if (!started) {
        CloseHandle(inputWrite);
        CloseHandle(outputRead);
        return false;
    }
    CloseHandle(process.hThread);
    const int inputFd = _open_osfhandle((intptr_t)inputWrite, 0);
    const int outputFd = _open_osfhandle((intptr_t)outputRead, _O_RDONLY);
    if (inputFd >= 0) child.toChild = _fdopen(inputFd, "wb");
    if (outputFd >= 0) child.fromChild = _fdopen(outputFd, "rb");
    child.id = (intptr_t)process.hProcess;
    if (!child.toChild || !child.fromChild) {
        if (!child.toChild) {
            if (inputFd >= 0) _close(inputFd);
            else CloseHandle(inputWrite);
        }
        if (!child.fromChild) {
            if (outputFd >= 0) _close(outputFd);
            else CloseHandle(outputRead);
        }
        stopChild(child);
        finishChild(child);
        return false;
    }
    return true;
}

int finishChild(ChildProcess& child) {
    if (child.toChild) fclose(child.toChild);
    if (child.fromChild) fclose(child.fromChild);
    DWORD code = (DWORD)-1;
    const HANDLE process = (HANDLE)child.id;
    if (process) {
        WaitForSingleObject(process, INFINITE);
        if (!GetExitCodeProcess(process, &code)) code = (DWORD)-1;
        CloseHandle(process);
    }
    child = ChildProcess{};
    return (int)code;
}

void stopChild(ChildProcess& child) {
    if (child.id) TerminateProcess((HANDLE)child.id, 1);
}


bool lockFile(const std::string& path, FileLock& lock) {
    // No sharing: a second opener is refused while this handle is open, and
    // the file goes when it closes, also when the process dies.
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    lock.path = path;
    lock.handle = (intptr_t)h;
    return true;
}

void unlockFile(FileLock& lock) {
    if (lock.handle == -1) return;
    CloseHandle((HANDLE)lock.handle);
    lock.handle = -1;
}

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

// Large pages need a privilege that a user's account seldom has; the heap
// serves.
void* tableMemory(size_t bytes) { return std::calloc(1, bytes ? bytes : 1); }

void releaseTableMemory(void* memory, size_t) { std::free(memory); }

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
