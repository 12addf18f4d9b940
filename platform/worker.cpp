// The one worker thread (the window's search); the standard library's
// threads serve both systems.
#include <thread>

#include "platform/platform.h"

static std::thread worker;

bool startWorker(void (*work)(void*), void* argument) {
    if (worker.joinable()) return false;
    try {
        worker = std::thread(work, argument);
    } catch (...) {
        return false;
    }
    return true;
}

void joinWorker() {
    if (worker.joinable()) worker.join();
}
