// Fuzz target for the text readers of positions and moves. The first line
// of the input is read as an EPD line (board, fields, "bm" moves) and as a
// FEN with counters; the written FEN must read back to itself. The rest of
// the input is split into SAN tokens read against the legal moves, and every
// legal move is written as text and read back.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/mode.h"
#include "engine/report.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "notation/sanreader.h"

namespace {

void ignoreReport(const char*) {}

bool setUp() {
    windowMode = true;
    reporter.error = ignoreReport;
    return true;
}

void readAsFen(Position& p, const char* text) {
    setUpPosition(p, false);
    if (*readFenBoard(p, text)) return;
    const char* blank = strchr(text, ' ');
    readFenFields(p, blank ? blank + 1 : "", false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    static Game game;
    Position& p = game.position;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string first = input.substr(0, lineEnd);
    const std::string rest = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);

    loadPosition(game, first.c_str(), true);
    readAsFen(p, first.c_str());

    char fen[FEN_TEXT_SIZE], again[FEN_TEXT_SIZE];
    writeFen(p, fen, sizeof fen);
    readAsFen(p, fen);
    writeFen(p, again, sizeof again);
    if (strcmp(fen, again) != 0) __builtin_trap();

    static MoveList legal;
    legal.count = 0;
    generateMoves(p, legal, false);
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\n')) ++i;
        const size_t tokenStart = i;
        while (i < rest.size() && rest[i] != ' ' && rest[i] != '\n') ++i;
        if (i > tokenStart) sanToMove(p, p.sideToMove, rest.substr(tokenStart, i - tokenStart).c_str(), legal);
    }
    for (int k = 0; k < legal.count; ++k) {
        char text[MOVE_TEXT_SIZE];
        moveToText(text, legal.entries[k].move);
        moveToSan(p, p.sideToMove, legal.entries[k].move, text);
        sanToMove(p, p.sideToMove, text, legal);
    }
    return 0;
}
