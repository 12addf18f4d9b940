// The block compressor of Brixa's tablebase container (version 1.0): each
// 8192-byte block is coded with one prefix code for the whole file over
// literals and copies at 24 distances, or stored when coding does not pay.
#pragma once
#include <cstdint>
#include <vector>

struct CompressOptions {
    // Copy distances to offer; empty: chosen from the data.
    std::vector<uint32_t> distances;
    // Store every block as it is.
    bool storeOnly = false;
};

// The container file for the given table bytes (at least one byte).
std::vector<uint8_t> compressTable(const std::vector<uint8_t>& data, const CompressOptions& options = {});
