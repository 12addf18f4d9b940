/*
 * Scope guards for the text-reader tests, plus whole-file text reading and writing. A collector
 * swaps the reporter's error hook for one that appends to the collector's own list. A scratch
 * folder swaps the working directory for an emptied folder named after the running test. Each
 * destructor puts back what its constructor replaced.
 */
#include "support/notation_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/report.h"

namespace {

// One file-wide slot holds the live collector and the handler it replaced, so collectors do not
// nest.
ReportCollector* activeCollector = nullptr;
void (*savedHandler)(const char*) = nullptr;

void collect(const char* message) {
    if (activeCollector) activeCollector->reports.push_back(message);
}

}  // namespace

ReportCollector::ReportCollector() {
    savedHandler = reporter.error;
    activeCollector = this;
    reporter.error = collect;
}

ReportCollector::~ReportCollector() {
    activeCollector = nullptr;
    reporter.error = savedHandler;
}

ScratchDirectory::ScratchDirectory() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("scratch_") + info->test_suite_name() + "_" + info->name();
    // Characters other than letters, digits and '_' become '_', so suite "Suite" and test "Case/0"
    // give "scratch_Suite_Case_0".
    for (char& c : name)
        if (!isalnum((unsigned char)c) && c != '_') c = '_';
    previous = std::filesystem::current_path();
    path = previous / name;
    // Emptied first, so files left by an earlier run do not leak into this one.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::filesystem::current_path(path);
}

ScratchDirectory::~ScratchDirectory() {
    // Leaves the folder before removing it; the error_code form keeps the destructor from
    // throwing.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void writeTextFile(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes unchanged, line ends included.
    std::ofstream out(name, std::ios::binary);
    out << text;
}

std::string readTextFile(const std::string& name) {
    std::ifstream in(name);  // text mode: line ends as the platform writes them
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
