// A test fixture that replaces standard input by a pipe the test writes
// into, and resets the readers' state.
#pragma once
#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <string>

#include "engine/mode.h"
#include "engine/report.h"
#include "protocol/input.h"
#include "protocol/winboard.h"
#include "search/engine.h"

class InputTest : public testing::Test {
protected:
    int savedInput = -1;
    int writer = -1;

    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        savedInput = dup(0);
        dup2(fds[0], 0);
        close(fds[0]);
        writer = fds[1];
        __fpurge(stdin);
        clearerr(stdin);
        windowMode = false;
        xboardSeen = false;
        uciMode = false;
        linePending = false;
        pendingLine.clear();
        analyzeMode = false;
        engine.limits.pondering = false;
        engine.limits.ponderHit = false;
        // A "uci" line installs the UCI face's reporter.
        savedReporter = reporter;
    }
    void TearDown() override {
        reporter = savedReporter;
        if (writer >= 0) close(writer);
        dup2(savedInput, 0);
        close(savedInput);
        __fpurge(stdin);
        clearerr(stdin);
    }
    Reporter savedReporter = {};
    void send(const std::string& text) {
        ASSERT_EQ(write(writer, text.data(), text.size()), (ssize_t)text.size());
    }
    void endInput() {
        close(writer);
        writer = -1;
    }
};

