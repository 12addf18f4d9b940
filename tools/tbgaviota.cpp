// tbgaviota TBDIR GAVIOTADIR: compares every legal position of Brixa's
// generated kqk, krk, kbk, knk and kpk tables in TBDIR with the distances to
// mate of the Gaviota tables in GAVIOTADIR (the cp4 set of Debian's
// gaviotatb). Exit code 0 when all agree.
#include <cstdio>
#include <string>
#include <vector>

#include <gtb-probe.h>

#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "engine/position.h"

namespace {

// Gaviota's piece numbers by Brixa's piece type bits.
unsigned char gaviotaPiece(int code) {
    // The mask drops the colour bit and keeps the type; any code not one of the five listed types
    // maps to tb_KING.
    switch (code & 63) {
        case PAWN: return tb_PAWN;
        case KNIGHT: return tb_KNIGHT;
        case BISHOP: return tb_BISHOP;
        case ROOK: return tb_ROOK;
        case QUEEN: return tb_QUEEN;
        default: return tb_KING;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: tbgaviota TBDIR GAVIOTADIR\n");
        return 2;
    }
    initTablebaseIndex();
    static Position p;
    setUpPosition(p, false);
    const char** paths = tbpaths_init();
    paths = tbpaths_add(paths, argv[2]);
    tb_init(0, tb_CP4, paths);
    // The Gaviota cache gets 1 << 22 bytes, that is 4 MiB.
    tbcache_init(1 << 22, 0);
    // Without working initialisation, or without bit 0 of the availability, nothing can be
    // compared and the exit code is 2.
    if (!tb_is_initialized() || !(tb_availability() & 1)) {
        fprintf(stderr, "tbgaviota: no three-piece Gaviota tables in %s\n", argv[2]);
        return 2;
    }
    long compared = 0, differing = 0;
    const char* names[] = {"kqk", "krk", "kbk", "knk", "kpk"};
    for (const char* name : names) {
        int c = 0;
        // Classes are numbered from 1, and the first match wins.
        for (int n = 1; n <= TB_CLASS_COUNT && !c; n++)
            if (std::string(tablebaseClasses[n].name) == name) c = n;
        for (int t = 0; t < 2; t++) {
            // Side 0 reads .nbw and side 1 reads .nbb, one signed byte per index; a missing or
            // short file ends the run with 2.
            std::string path = std::string(argv[1]) + "/" + name + (t ? ".nbb" : ".nbw");
            std::vector<signed char> table(tablebaseClasses[c].positions[t]);
            FILE* f = fopen(path.c_str(), "rb");
            if (!f || fread(table.data(), 1, table.size(), f) != table.size()) {
                fprintf(stderr, "tbgaviota: cannot read %s\n", path.c_str());
                return 2;
            }
            fclose(f);
            for (uint32_t i = 0; i < table.size(); i++) {
                // Indices that decode to no legal position are skipped and not counted.
                if (!tablebaseDecode(c, t, i, p)) continue;
                unsigned ws[8], bs[8];
                unsigned char wp[8], bp[8];
                int nw = 0, nb = 0;
                // Scanning squares upward lists each side's pieces in parallel square and piece
                // arrays, each closed by a no-square and a no-piece entry.
                for (int sq = 0; sq < 64; sq++) {
                    if (!p.board[sq]) continue;
                    if (p.board[sq] & BLACK_BIT) {
                        bs[nb] = (unsigned)sq;
                        bp[nb++] = gaviotaPiece(p.board[sq]);
                    } else {
                        ws[nw] = (unsigned)sq;
                        wp[nw++] = gaviotaPiece(p.board[sq]);
                    }
                }
                ws[nw] = bs[nb] = tb_NOSQUARE;
                wp[nw] = bp[nb] = tb_NOPIECE;
                unsigned info = 0, plies = 0;
                // The probe passes no en-passant square and no castling rights; a position Gaviota
                // cannot value ends the run with 2.
                if (!tb_probe_hard(p.sideToMove, tb_NOSQUARE, tb_NOCASTLE, ws, bs, wp, bp, &info, &plies)) {
                    fprintf(stderr, "tbgaviota: Gaviota has no value for %s index %u\n", path.c_str(), i);
                    return 2;
                }
                // Brixa's byte: a win in n moves 127 - n, a loss in n moves
                // n - 126, a draw 0; as plies to mate and the winning colour.
                int b = table[i];
                unsigned expectInfo = tb_DRAW, expectPlies = 0;
                unsigned moverMates = p.sideToMove == WHITE ? tb_WMATE : tb_BMATE;
                unsigned otherMates = p.sideToMove == WHITE ? tb_BMATE : tb_WMATE;
                // For b 124, a win in 3 moves, this gives 2*(127-124)-1 = 5 plies; for b -124, a
                // loss in 2 moves, it gives 2*(-124+126) = 4 plies. b of 0 and b of 127 keep the
                // draw expectation.
                if (b > 0 && b < 127) {
                    expectInfo = moverMates;
                    expectPlies = (unsigned)(2 * (127 - b) - 1);
                } else if (b < 0) {
                    expectInfo = otherMates;
                    expectPlies = (unsigned)(2 * (b + 126));
                }
                compared++;
                // Plies are compared only when Gaviota's result is not a draw. Every difference is
                // counted, but only the first ten are printed.
                if (info != expectInfo || (info != tb_DRAW && plies != expectPlies)) {
                    if (differing++ < 10)
                        printf("%s index %u: Brixa %u/%u, Gaviota %u/%u\n", path.c_str(), i, expectInfo, expectPlies,
                               info, plies);
                }
            }
        }
    }
    // The Gaviota cache, tables and path list are released in the reverse order of their setup.
    printf("%ld positions compared, %ld differ\n", compared, differing);
    tbcache_done();
    tb_done();
    tbpaths_done(paths);
    return differing ? 1 : 0;
}
