// Tablebase tests share one set of generated three-piece tables.
#pragma once
#include <string>
#include <vector>

// The folder holding the plain kqk, krk, kbk, knk and kpk tables, made by
// the generator on first use (and kept for later test programs).
const std::string& generatedTables();

std::vector<unsigned char> readBinaryFile(const std::string& path);
void writeBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes);
// Copies the named files of the generated set into folder.
void copyTables(const std::string& folder, const std::vector<std::string>& names);
