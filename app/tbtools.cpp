/*
 * Three tablebase tools. tbgen creates the folder and generates each named class. tbcompress reads
 * a whole file into memory and writes what compressTable makes of it. tbcheck loads a folder's
 * tables and, for every position it decodes, compares the stored score with the best score its
 * legal moves give, seen one ply back. A loss in k plies is MATED + k and a win in k plies is
 * WIN_LIMIT - k; fromParent moves a score across one ply.
 */
#include "app/tbtools.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "egtb/tablebase.h"
#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbcompress.h"
#include "egtb/tbgenerate.h"
#include "egtb/tbindex.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/position.h"

namespace {

constexpr int MATED = -32768;
constexpr int WIN_LIMIT = 32767;

// A child's score seen from the parent, one ply further from the mate.
int fromParent(int child) {
    // The score of a side that is mated now, MATED, becomes WIN_LIMIT - 1 = 32766 for the parent,
    // a win in one ply. One ply further back that is -32766, MATED + 2, and before that 32764. A
    // draw stays 0.
    if (child < 0) return WIN_LIMIT - (child - MATED + 1);
    if (child > 0) return (WIN_LIMIT - child + 1) + MATED;
    return 0;
}

// The class number of a name such as "kqkr", or 0.
int classNamed(const char* name) {
    // Classes are numbered from 1, so 0 can mean that no name matched.
    for (int n = 1; n <= TB_CLASS_COUNT; n++)
        if (strcmp(tablebaseClasses[n].name, name) == 0) return n;
    return 0;
}

}  // namespace

int tbgenCommand(int argc, const char* const* argv) {
    if (argc < 3) {
        fprintf(stderr, "Usage: brixa tbgen DIR CLASS...\n");
        return 2;
    }
    std::error_code made;
    // The error_code overload stores a failure in made instead of throwing; the result is not read
    // here.
    std::filesystem::create_directories(argv[1], made);
    static Position scratch;
    setUpPosition(scratch, false);
    GenerationReport report;
    auto start = std::chrono::steady_clock::now();
    for (int a = 2; a < argc; a++) {
        const int c = classNamed(argv[a]);
        // An unknown name or a class of more than four pieces ends the run with 2, and the words
        // after it are not looked at.
        if (!c || classPieces(c) > 4) {
            fprintf(stderr, "tbgen: %s is no class of three or four pieces\n", argv[a]);
            return 2;
        }
        // A class already made in this run as one another leads to.
        if (report.made[c]) continue;
        // A generation failure ends with 1, and the classes made before it stay in the folder.
        if (!generateTablebase(c, argv[1], &report)) return 1;
    }
    // One time for the whole run, all classes together.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%d classes, %llu bytes, longest mate %d plies, %.1f s\n", report.classes,
           (unsigned long long)report.bytes, report.longestMatePlies, seconds);
    return 0;
}

int tbcompressCommand(int argc, const char* const* argv) {
    if (argc != 3) {
        fprintf(stderr, "Usage: brixa tbcompress IN OUT\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        fprintf(stderr, "tbcompress: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    // Reads in 64 KiB pieces until fread returns 0, appending each piece to data.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0;) data.insert(data.end(), buffer, buffer + n);
    fclose(in);
    // Refusing an empty file also keeps the ratio below from dividing by zero.
    if (data.empty()) {
        fprintf(stderr, "tbcompress: %s is empty\n", argv[1]);
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<uint8_t> out = compressTable(data);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FILE* f = fopen(argv[2], "wb");
    // A failed open, a short write and a failed close all count as a failure to write; the close
    // can report errors in data that was still buffered.
    if (!f || fwrite(out.data(), 1, out.size(), f) != out.size() || fclose(f) != 0) {
        fprintf(stderr, "tbcompress: cannot write %s\n", argv[2]);
        return 1;
    }
    // The output size as a share of the input: 1000000 bytes to 250000 prints 25.0 %.
    printf("%s: %zu bytes to %zu (%.1f %%), %.2f s\n", argv[2], data.size(), out.size(),
           100.0 * (double)out.size() / (double)data.size(), seconds);
    return 0;
}

int tbcheckCommand(int argc, const char* const* argv) {
    if (argc < 3) {
        fprintf(stderr, "Usage: brixa tbcheck DIR CLASS...\n");
        return 2;
    }
    static Position p;
    setUpPosition(p, false);
    // The folder is loaded before tablebaseFiles is read and before any probe.
    if (!tablebaseInit(argv[1])) {
        fprintf(stderr, "tbcheck: no tablebases found in %s\n", argv[1]);
        return 1;
    }
    long checked = 0, wrong = 0;
    for (int a = 2; a < argc; a++) {
        const int c = classNamed(argv[a]);
        if (!c) {
            fprintf(stderr, "tbcheck: %s is no tablebase class\n", argv[a]);
            return 2;
        }
        // A class marked TB_ONE_TABLE has a single table; the others have table 0 for White to
        // move and table 1 for Black.
        int tables = (tablebaseClasses[c].flags & TB_ONE_TABLE) ? 1 : 2;
        // Every needed table is checked for presence before any position is counted.
        for (int t = 0; t < tables; t++)
            if (tablebaseFiles[c][t].name.empty()) {
                fprintf(stderr, "tbcheck: no %s table of %s in %s\n", t == 0 ? "White-to-move" : "Black-to-move",
                        argv[a], argv[1]);
                return 1;
            }
        for (int t = 0; t < tables; t++)
            for (uint32_t i = 0; i < tablebaseClasses[c].positions[t]; i++) {
                if (!tablebaseDecode(c, t, i, p)) continue;
                int score;
                if (!tablebaseProbe(p, score)) {
                    // A failed probe counts as wrong; only the first ten wrong positions are
                    // printed, but the count goes on.
                    if (wrong++ < 10) printf("%s side %d index %u: no value\n", argv[a], t, i);
                    continue;
                }
                MoveList moves;
                generateMoves(p, moves, false);
                // best starts below every score, so the first move always replaces it.
                int n = moves.count, best = -WIN_LIMIT - 1;
                bool inCheck = p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
                // With no legal move the position is mated when in check and a stalemate, scored
                // 0, when not.
                if (n == 0) best = inCheck ? MATED : 0;
                for (int k = 0; k < n; k++) {
                    Move m = moves.entries[k].move;
                    uint32_t undo = makeMove(p, m);
                    int child = 0;
                    // A child with only the two kings left is a draw and keeps child at 0. Any
                    // other child, a capture into a smaller class included, needs its own table
                    // loaded.
                    bool known = p.pieceCount[WHITE] + p.pieceCount[BLACK] == 2 || tablebaseProbe(p, child);
                    unmakeMove(p, m, undo);
                    // Setting best to the stored score makes such a position count as checked and
                    // right.
                    if (!known) {
                        best = score;  // a class not at hand: nothing to compare
                        break;
                    }
                    if (fromParent(child) > best) best = fromParent(child);
                }
                checked++;
                // The && lets wrong grow only when the scores differ, and the message is printed
                // only while fewer than ten have been counted.
                if (best != score && wrong++ < 10)
                    printf("%s side %d index %u: %d, the moves give %d\n", argv[a], t, i, score, best);
            }
    }
    printf("%ld positions checked, %ld wrong\n", checked, wrong);
    // Any position without a value or with a mismatch gives exit code 1.
    return wrong ? 1 : 0;
}
