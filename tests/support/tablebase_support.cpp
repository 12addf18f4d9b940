/*
 * Generates the five plain three-piece tables once, into a folder beside the program's starting
 * directory, and shares them. Later calls reuse that folder, and so does a later test program that
 * finds all ten files complete. The other helpers read and write whole binary files and copy
 * chosen tables from the shared set.
 */
#include "support/tablebase_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "egtb/tbclasses.h"
#include "egtb/tbgenerate.h"

namespace {

// Taken at static initialisation, before any test changes the working directory, so the tables
// always land in the same place.
const std::filesystem::path startFolder = std::filesystem::current_path();

// Complete means both side files of all five classes exist and each holds at least 20000 bytes; a
// missing file sets e and fails the check.
bool complete(const std::filesystem::path& folder) {
    static const char* const names[] = {"kqk", "krk", "kbk", "knk", "kpk"};
    for (const char* name : names)
        for (const char* side : {".nbw", ".nbb"}) {
            std::error_code e;
            auto size = std::filesystem::file_size(folder / (std::string(name) + side), e);
            if (e || size < 20000) return false;
        }
    return true;
}

}  // namespace

const std::string& generatedTables() {
    static std::string folder;
    // Cached after the first call, so the folder is checked, and if needed generated, once per
    // program.
    if (!folder.empty()) return folder;
    std::filesystem::path target = startFolder / "egtb_tables";
    if (!complete(target)) {
        // Made aside and moved into place whole, so that test programs run
        // side by side never read a half-written table.
        std::filesystem::path work = startFolder / ("egtb_tables_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work);
        EXPECT_TRUE(generateTablebase(1, work.string()));  // kpk, and the classes it promotes to
        std::error_code e;
        // If the rename fails, for instance because another program put its tables in place first,
        // this copy is removed and target is used as it stands.
        std::filesystem::rename(work, target, e);
        if (e) std::filesystem::remove_all(work, e);
    }
    folder = target.string();
    return folder;
}

std::vector<unsigned char> readBinaryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

void copyTables(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        std::filesystem::copy_file(std::filesystem::path(generatedTables()) / name,
                                   std::filesystem::path(folder) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}
