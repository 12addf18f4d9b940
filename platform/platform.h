// The kernel services the engine needs, the same on Windows and POSIX:
// a millisecond tick clock, sleeping, memory for the large tables, one
// worker thread, child processes on pipes, and standard input read by lines
// with a non-blocking probe for waiting input.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Milliseconds since an arbitrary start; wraps like a 32-bit tick counter.
uint32_t tickCount();
// Bytes of physical memory in the machine; 0 when the system does not say.
uint64_t physicalMemoryBytes();
// Zeroed memory for a large table that is probed at random; nullptr when
// the system has not enough. Where the system has large pages, the table
// lies on them, so a probe seldom misses the processor's address cache.
// Given back with releaseTableMemory and the same size.
void* tableMemory(size_t bytes);
void releaseTableMemory(void* memory, size_t bytes);
void sleepMilliseconds(int ms);

// Whether standard error goes to a terminal (a console on Windows), where
// a status line may be rewritten in place.
bool standardErrorIsTerminal();

// A window program that Windows started without standard output (typed
// in a console, it is not given the console) writes its output and errors
// to the console of the program that started it, when that has one.
// Output that already goes somewhere (a pipe, a file) stays there.
void useParentConsole();

// The running program's file, "" when the system does not say.
std::string programPath();
// Standard output carries bytes as they are (no line-end translation).
void setStandardOutputBinary();
// Runs work with standard error sent nowhere: for a library that reports
// success as an error there.
void withStandardErrorQuiet(void (*work)());
// A program started with its standard input and output on pipes: toChild
// writes its input, fromChild reads its output; its standard error is
// this program's. id is the system's handle of the process.
struct ChildProcess {
    FILE* toChild = nullptr;
    FILE* fromChild = nullptr;
    intptr_t id = 0;
};
// Starts the program arguments[0] with the other arguments; false when it
// cannot be started. Writing to a child that has ended fails with an error
// instead of ending this program.
bool startChild(const std::vector<std::string>& arguments, ChildProcess& child);
// Closes both pipes (the child reads the end of its input), waits for the
// child and gives its exit code (-1 when it is unknown).
int finishChild(ChildProcess& child);
// Ends the child at once; finishChild still collects it.
void stopChild(ChildProcess& child);

// A lock that one process at a time holds on a file of that name, made
// if need be; a process that ends or dies lets go of it. lockFile is false
// when another process holds it; unlockFile lets go and removes the file.
struct FileLock {
    std::string path;
    intptr_t handle = -1;
};
bool lockFile(const std::string& path, FileLock& lock);
void unlockFile(FileLock& lock);

// One worker thread at a time (the window's search). startWorker returns
// false when a worker is still running or the thread cannot be created.
bool startWorker(void (*work)(void*), void* argument);
void joinWorker();

// A GUI may interrupt its engine with a signal (xboard does before each
// move it sends); the engine reads the line instead and goes on.
void ignoreInterrupts();

// Standard input. Every reader of standard input goes through these so that
// the probe and the readers agree on what has been consumed.
//
// stdinReadChar: one character, or -1 at end of input (the mode decision).
// stdinUnreadChar: pushes one character back.
// stdinReadLine: like fgets with the given buffer size: at most size - 1
//   characters, up to and including a newline, then a zero byte. Returns
//   the number of characters stored (zero bytes in the line count too), or
//   -1 at end of input with nothing read.
// stdinWaiting: the number of bytes waiting (non-blocking), or 1 when the
//   writer has gone, so that the next read meets the end of input.
int stdinReadChar();
void stdinUnreadChar(int c);
int stdinReadLine(char* buffer, int size);
int stdinWaiting();
// Whether standard input is a terminal, where a person types rather than a
// GUI.
bool stdinIsTerminal();
