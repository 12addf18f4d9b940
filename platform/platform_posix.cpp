// POSIX kernel services: monotonic clock, nanosleep, and a probe of
// file descriptor 0 with poll.
#include "platform/platform.h"

#include "platform/lineread.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

namespace {

// The size of a large page; smaller tables come from the heap.
constexpr size_t LARGE_PAGE_BYTES = size_t(2) << 20;

size_t wholeLargePages(size_t bytes) { return (bytes + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES; }

}  // namespace

void* tableMemory(size_t bytes) {
    if (bytes < LARGE_PAGE_BYTES) return std::calloc(1, bytes ? bytes : 1);
    if (bytes > SIZE_MAX / 2) return nullptr;
    // Mapped memory reads as zeros until it is written. One page more than
    // asked leaves room to start on a large page's boundary; the ends
    // outside the table go back at once.
    const size_t size = wholeLargePages(bytes);
    void* mapped = mmap(nullptr, size + LARGE_PAGE_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + LARGE_PAGE_BYTES - 1) & ~(uintptr_t)(LARGE_PAGE_BYTES - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const uintptr_t end = aligned + size;
    if (start + size + LARGE_PAGE_BYTES > end) munmap(reinterpret_cast<void*>(end), start + size + LARGE_PAGE_BYTES - end);
#ifdef MADV_HUGEPAGE
    // Only a wish: without large pages the table works the same.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void releaseTableMemory(void* memory, size_t bytes) {
    if (!memory) return;
    if (bytes < LARGE_PAGE_BYTES) {
        std::free(memory);
        return;
    }
    munmap(memory, wholeLargePages(bytes));
}

bool lockFile(const std::string& path, FileLock& lock) {
    // A holder that has just removed the file leaves a lock on nothing:
    // the name is tried again.
    constexpr int ATTEMPTS = 8;
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return false;
        }
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            lock.path = path;
            lock.handle = fd;
            return true;
        }
        close(fd);
    }
    return false;
}

void unlockFile(FileLock& lock) {
    if (lock.handle < 0) return;
    unlink(lock.path.c_str());
    close((int)lock.handle);
    lock.handle = -1;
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

void withStandardErrorQuiet(void (*work)()) {
    fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    work();
    fflush(stderr);
    if (kept >= 0 && nowhere >= 0) dup2(kept, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    if (kept >= 0) close(kept);
}

// A POSIX program keeps the terminal it was started from.
void useParentConsole() {}

bool startChild(const std::vector<std::string>& arguments, ChildProcess& child) {
    // A worker that ends early must not take this program with it through
    // SIGPIPE: the failed write is reported instead.
    signal(SIGPIPE, SIG_IGN);
    child = ChildProcess{};
    // Close-on-exec, so that no child holds another child's pipe open and
    // each sees the end of its input when this program closes it.
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (failed == 0) {
        child.toChild = fdopen(input[1], "w");
        child.fromChild = fdopen(output[0], "r");
    }
    if (!child.toChild || !child.fromChild) {
        if (child.toChild) fclose(child.toChild);
        else close(input[1]);
        if (child.fromChild) fclose(child.fromChild);
        else close(output[0]);
        if (failed == 0) waitpid(pid, nullptr, 0);
        child = ChildProcess{};
        return false;
    }
    child.id = pid;
    return true;
}

int finishChild(ChildProcess& child) {
    if (child.toChild) fclose(child.toChild);
    if (child.fromChild) fclose(child.fromChild);
    int status = 0;
    pid_t waited = -1;
    if (child.id > 0) {
        do waited = waitpid((pid_t)child.id, &status, 0);
        while (waited < 0 && errno == EINTR);
    }
    child = ChildProcess{};
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stopChild(ChildProcess& child) {
    if (child.id > 0) kill((pid_t)child.id, SIGKILL);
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
