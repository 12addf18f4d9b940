// tbgen DIR CLASS...: writes the plain tablebase files of the named classes
// (kqk, krkp, ...) and of the classes they lead to into DIR.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "egtb/tbclasses.h"
#include "engine/position.h"
#include "tools/tbgenerate.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: tbgen DIR CLASS...\n");
        return 2;
    }
    std::error_code made;
    std::filesystem::create_directories(argv[1], made);
    static Position scratch;
    setUpPosition(scratch, false);
    GenerationReport report;
    auto start = std::chrono::steady_clock::now();
    for (int a = 2; a < argc; a++) {
        int c = 0;
        for (int n = 1; n <= TB_CLASS_COUNT && !c; n++)
            if (strcmp(tablebaseClasses[n].name, argv[a]) == 0) c = n;
        if (!c || classPieces(c) > 4) {
            fprintf(stderr, "tbgen: %s is no class of three or four pieces\n", argv[a]);
            return 2;
        }
        // A class already made in this run as one another leads to.
        if (report.made[c]) continue;
        if (!generateTablebase(c, argv[1], &report)) return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%d classes, %llu bytes, longest mate %d plies, %.1f s\n", report.classes,
           (unsigned long long)report.bytes, report.longestMatePlies, seconds);
    return 0;
}
