// tbcompress IN OUT: writes the plain table IN as the block container OUT
// (name it like kqk.nbw.emd for the tablebase directory).
#include <chrono>
#include <cstdio>
#include <vector>

#include "tools/tbcompress.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: tbcompress IN OUT\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        fprintf(stderr, "tbcompress: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    // The whole input is read in 64 KiB pieces; a read error ends the loop just as end of file
    // does.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) data.insert(data.end(), buffer, buffer + n);
    fclose(in);
    // An empty input is refused before compressing, which also keeps the percentage below from
    // dividing by zero.
    if (data.empty()) {
        fprintf(stderr, "tbcompress: %s is empty\n", argv[1]);
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> out = compressTable(data);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE* f = fopen(argv[2], "wb");
    // A failure to open, to write every byte or to close gives the same message and exit code 1.
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "tbcompress: cannot write %s\n", argv[2]);
        return 1;
    }
    // The ratio is output over input: 1000 bytes to 250 prints 25.0 %.
    printf("%s: %zu bytes to %zu (%.1f %%), %.2f s\n", argv[2], data.size(), out.size(),
           100.0 * (double)out.size() / (double)data.size(), seconds);
    return 0;
}
