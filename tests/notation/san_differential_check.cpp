// The SAN differential check: every legal move of every fixture position,
// written in SAN by a standard library, must read back through our SAN
// reader to the library's move, and our SAN writer must write the library's
// text (check marks aside), which must read back to the move.
//
//   san_differential_check <fixture>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/mode.h"
#include "engine/report.h"
#include "engine/movegen.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "notation/sanreader.h"

namespace {

// Counts reports raised while a move is read. main points reporter.error here and zeroes the count
// before each read, so a read that finds the right move but reports anything still counts as a
// failure.
int reportCount = 0;
void countReport(const char*) { ++reportCount; }

// Turns coordinate text into a square index, rank times eight plus file: "e4" gives (4 - 1) * 8 +
// 4 = 28. Anything other than a file letter a to h followed by a rank digit 1 to 8 gives -1, which
// is no index from 0 to 63.
int squareOf(const std::string& text) {
    if (text.size() != 2 || text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
    return (text[1] - '1') * 8 + (text[0] - 'a');
}

// Only the first character is read. Any letter other than q, r, b or n gives 0, and the match
// below compares that 0 with a move's masked promotion bits.
int promotionType(const std::string& letter) {
    switch (letter[0]) {
        case 'q': return QUEEN;
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return 0;
    }
}

// Drops trailing spaces, '+' and '#', so "Qxf7#" becomes "Qxf7". The writer check compares texts
// with check marks aside, and the reader is then given our text without them.
std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && (s.back() == ' ' || s.back() == '+' || s.back() == '#')) s.pop_back();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: san_differential_check <fixture>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 2;
    }
    windowMode = true;
    reporter.error = countReport;

    // Static, so the position and move list live for the whole run rather than in main's stack
    // frame.
    static Position p;
    long positions = 0, moves = 0, matched = 0, failures = 0;
    long writerSame = 0, writerReadBack = 0;
    static MoveList legal;
    std::string line, fen;
    // listed counts the M lines of the current position. checkCount compares it with legal.count
    // when the next F line or the end of input arrives, and positions > 0 skips that check before
    // any position has been read.
    long listed = 0;
    // Every position lists exactly our legal moves.
    auto checkCount = [&]() {
        if (positions > 0 && listed != legal.count) {
            printf("%s: %ld moves listed, %d legal here\n", fen.c_str(), listed, legal.count);
            ++failures;
        }
        listed = 0;
    };
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            checkCount();
            fen = line.substr(2);
            // Emptying the list first means a FEN that cannot be read leaves no legal moves, so
            // each of its M lines fails as not found.
            legal.count = 0;
            setUpPosition(p, false);
            const char* message = readFenBoard(p, fen.c_str());
            if (*message) {
                printf("FEN not read: %s (%s)\n", fen.c_str(), message);
                ++failures;
                continue;
            }
            // Passes the text after the first space: "... w KQkq - 0 1" gives "w KQkq - 0 1". With
            // no space, find gives npos, and npos + 1 wraps to 0, so the whole text is passed.
            readFenFields(p, fen.c_str() + fen.find(' ') + 1, false);
            generateMoves(p, legal, false);
            ++positions;
            continue;
        }
        if (line.rfind("M ", 0) != 0) continue;
        char san[128], from[8], to[8], promotion[8];
        // All four fields are needed, so a plain move's line still carries a promotion field. The
        // widths keep each field within its buffer.
        if (sscanf(line.c_str(), "M %127s %7s %7s %7s", san, from, to, promotion) != 4) {
            printf("bad fixture line: %s\n", line.c_str());
            ++failures;
            continue;
        }
        ++moves;
        ++listed;
        Move expected = SAN_NO_MOVE;
        // Matches the from-square, to-square and promotion piece against our generated moves; if
        // more than one matched, the last would be kept.
        for (int i = 0; i < legal.count; ++i) {
            const Move m = legal.entries[i].move;
            if (moveFrom(m) == squareOf(from) && moveTo(m) == squareOf(to) &&
                (movePromotion(m) & 63) == promotionType(promotion))
                expected = m;
        }
        if (expected == SAN_NO_MOVE) {
            printf("%s: %s is not among our legal moves\n", fen.c_str(), san);
            ++failures;
            continue;
        }

        reportCount = 0;
        const Move read = sanToMove(p, p.sideToMove, san, legal);
        if (read == expected && reportCount == 0) {
            ++matched;
        } else {
            printf("%s: %s read as %08x, expected %08x (%d reports)\n", fen.c_str(), san, read, expected, reportCount);
            ++failures;
        }

        char ours[MOVE_TEXT_SIZE];
        moveToSan(p, p.sideToMove, expected, ours);
        const std::string ourText = trimmed(ours), theirText = trimmed(san);
        if (ourText == theirText) ++writerSame;
        else {
            printf("%s: we write %s for %s\n", fen.c_str(), ourText.c_str(), san);
            ++failures;
        }
        reportCount = 0;
        // Reading back our own text checks that writer and reader agree even where our text
        // differs from the library's.
        const Move again = sanToMove(p, p.sideToMove, ourText.c_str(), legal);
        if (again == expected && reportCount == 0) ++writerReadBack;
        else {
            printf("%s: our text %s read as %08x, expected %08x\n", fen.c_str(), ourText.c_str(), again, expected);
            ++failures;
        }
    }

    checkCount();
    printf("SAN differential: %ld positions, %ld moves: %ld read back exactly, %ld failures\n", positions, moves,
           matched, failures);
    printf("SAN writer: %ld texts as the library's, %ld read back exactly\n", writerSame, writerReadBack);
    // Exit 0 needs no failures and at least one move checked, so an empty fixture fails too.
    return failures == 0 && moves > 0 ? 0 : 1;
}
