// Test helpers for the text readers: collecting the errors they report,
// and running a test inside a scratch folder.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// While alive, reported errors go into `reports`.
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
