#include "ui/searchworker.h"

#include <mutex>

#include "engine/position.h"
#include "platform/platform.h"
#include "search/driver.h"
#include "search/engine.h"
#include "search/strength.h"
#include "ui/windowstate.h"

// The stop waits this long so that the search sees it before the window
// goes on.
constexpr int STOP_PAUSE_MS = 100;

namespace {
struct WorkerTask {
    void (*search)(Engine&);
    void (*done)(void*);
    void* argument;
};
WorkerTask task;
// A stop and an analysis line that would prolong the search exclude each
// other, so that the stop always wins.
std::mutex stopMutex;
bool stopAsked = false;
}

static void workerMain(void*) {
    task.search(engine);
    thinking.store(false);
    if (task.done) task.done(task.argument);
}

static bool startWorkerWith(void (*search)(Engine&), void (*done)(void*), void* argument) {
    while (thinking.load()) sleepMilliseconds(1);
    joinWorker();
    task = {search, done, argument};
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopAsked = false;
        engine.limits.stop = false;
    }
    // The level plays the computer's moves; set here, on the window
    // thread, so that a change in the Level menu holds from the next search.
    engine.limits.strength = levelElo;
    thinking.store(true);
    if (startWorker(workerMain, nullptr)) return true;
    thinking.store(false);
    return false;
}

bool startSearchWorker(void (*done)(void*), void* argument) { return startWorkerWith(go, done, argument); }

bool startHintWorker(void (*done)(void*), void* argument) { return startWorkerWith(think, done, argument); }

void forceSearchStop() {
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopAsked = true;
        engine.limits.extraTime = 0;
        stop(engine);
    }
    sleepMilliseconds(STOP_PAUSE_MS);
}

void prolongAnalysis(int extra) {
    std::lock_guard<std::mutex> lock(stopMutex);
    if (!stopAsked) engine.limits.extraTime += extra;
}
