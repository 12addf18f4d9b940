// Test helpers for the text readers: collecting the reports they send to
// unrecoverableError, and running a test inside a scratch folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// While alive, reports go into `reports` instead of standard output.
struct ReportCollector {
    ReportCollector();
    ~ReportCollector();
    std::vector<std::string> reports;
};

// While alive, the working directory is a fresh empty folder named after
// the running test; the previous directory comes back afterwards.
struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    std::filesystem::path previous;
    std::filesystem::path path;
};

void writeTextFile(const std::string& name, const std::string& text);
std::string readTextFile(const std::string& name);
