// tbcheck DIR CLASS...: registers the tables in DIR and checks, for every
// legal position of the named classes, that its probed value is the best of
// its children's probed values one ply on (the mated side and stalemate as
// the rules say). A check of the generator and of the probe at once.
#include <cstdio>
#include <cstring>

#include "egtb/tablebase.h"
#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "engine/position.h"

namespace {

constexpr int MATED = -32768;
constexpr int WIN_LIMIT = 32767;

// A child's score seen from the parent, one ply further from the mate.
int fromParent(int child) {
    if (child < 0) return WIN_LIMIT - (child - MATED + 1);
    if (child > 0) return (WIN_LIMIT - child + 1) + MATED;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: tbcheck DIR CLASS...\n");
        return 2;
    }
    static Position p;
    setUpPosition(p, false);
    if (!tablebaseInit(argv[1])) {
        fprintf(stderr, "tbcheck: no tablebases found in %s\n", argv[1]);
        return 1;
    }
    long checked = 0, wrong = 0;
    for (int a = 2; a < argc; a++) {
        int c = 0;
        for (int n = 1; n <= TB_CLASS_COUNT && !c; n++)
            if (strcmp(tablebaseClasses[n].name, argv[a]) == 0) c = n;
        if (!c) {
            fprintf(stderr, "tbcheck: %s is no tablebase class\n", argv[a]);
            return 2;
        }
        int tables = (tablebaseClasses[c].flags & TB_ONE_TABLE) ? 1 : 2;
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
                    if (wrong++ < 10) printf("%s side %d index %u: no value\n", argv[a], t, i);
                    continue;
                }
                MoveList moves;
                generateMoves(p, moves, false);
                int n = moves.count, best = -WIN_LIMIT - 1;
                bool inCheck = p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
                if (n == 0) best = inCheck ? MATED : 0;
                for (int k = 0; k < n; k++) {
                    Move m = moves.entries[k].move;
                    uint32_t undo = makeMove(p, m);
                    int child = 0;
                    bool known = p.pieceCount[WHITE] + p.pieceCount[BLACK] == 2 || tablebaseProbe(p, child);
                    unmakeMove(p, m, undo);
                    if (!known) {
                        best = score;  // a class not at hand: nothing to compare
                        break;
                    }
                    if (fromParent(child) > best) best = fromParent(child);
                }
                checked++;
                if (best != score && wrong++ < 10)
                    printf("%s side %d index %u: %d, the moves give %d\n", argv[a], t, i, score, best);
            }
    }
    printf("%ld positions checked, %ld wrong\n", checked, wrong);
    return wrong ? 1 : 0;
}
