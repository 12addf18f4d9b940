#include "app/perftcommand.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/game.h"
#include "engine/perft.h"
#include "notation/fen.h"
#include "platform/platform.h"

namespace {

// Depth 10 from the start already has about 7e13 leaves: anything deeper
// is a typing error, not a count anyone waits for.
constexpr long MAX_PERFT_DEPTH = 15;

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

constexpr unsigned long long MS_PER_SECOND = 1000;

// The fields of a FEN; the counters are the fifth and the sixth.
constexpr int FEN_FIELDS = 6;
constexpr int FEN_FIRST_COUNTER = 5;

int fail(const char* message) {
    fprintf(stderr, "brixa perft: %s\nUsage: brixa perft DEPTH [FEN]   (DEPTH from 1 to %ld)\n", message,
            MAX_PERFT_DEPTH);
    return 2;
}

// A FEN has the board, the side to move, the castling rights and the
// en-passant square, then at most the two counters, which are numbers. The
// first word beyond that, or "" when there is none.
std::string wordAfterTheFen(const std::string& fen) {
    std::istringstream words(fen);
    std::string word;
    for (int field = 1; words >> word; field++) {
        if (field <= FEN_FIRST_COUNTER - 1) continue;
        if (field > FEN_FIELDS || word.find_first_not_of("0123456789") != std::string::npos) return word;
    }
    return "";
}

}  // namespace

int runPerftCommand(int argc, const char* const* argv) {
    if (argc < 3) return fail("no depth given");
    char* end = nullptr;
    long depth = strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || depth < 1 || depth > MAX_PERFT_DEPTH) return fail("bad depth");
    std::string fen;
    for (int i = 3; i < argc; i++) fen += std::string(i > 3 ? " " : "") + argv[i];
    if (fen.empty()) fen = START_FEN;
    const std::string extra = wordAfterTheFen(fen);
    if (!extra.empty()) return fail(("a word after the FEN: " + extra).c_str());

    auto game = std::make_unique<Game>();
    const char* message = loadFenText(*game, fen.c_str());
    if (*message) return fail(message);
    if (!playablePosition(game->position)) return fail("Illegal position");

    perftCount = 0;
    uint32_t start = tickCount();
    perft(game->position, (int)depth);
    uint32_t elapsed = tickCount() - start;
    unsigned long long leaves = perftCount;
    unsigned long long perSecond = elapsed ? leaves * MS_PER_SECOND / elapsed : 0;
    printf("Nodes: %llu\nTime: %u ms\nNodes per second: %llu\n", leaves, elapsed, perSecond);
    fflush(stdout);
    return 0;
}
