// Builds the internal book's compiled lines (book/internalbookdata.cpp)
// from its readable source (book/internalbook.txt):
//
//   bookgen compile book/internalbook.txt book/internalbookdata.cpp
//
// Two helpers for editing the source work on standard input and output:
//   bookgen coordinates   SAN lines in, the same lines as "e2e4 e7e5 ..." out
//   bookgen san           coordinate lines in, SAN lines with numbers out
// A line that does not read comes out as "error: ..." instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "book/booklines.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "notation/movetext.h"

namespace {

// Square number to the upper-case name written into the compiled source, file fastest: 0 is A1, 7
// is H1, 8 is A2, 63 is H8.
const char* const SQUARE_NAMES[64] = {
    "A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "A2", "B2", "C2", "D2", "E2", "F2", "G2", "H2",
    "A3", "B3", "C3", "D3", "E3", "F3", "G3", "H3", "A4", "B4", "C4", "D4", "E4", "F4", "G4", "H4",
    "A5", "B5", "C5", "D5", "E5", "F5", "G5", "H5", "A6", "B6", "C6", "D6", "E6", "F6", "G6", "H6",
    "A7", "B7", "C7", "D7", "E7", "F7", "G7", "H7", "A8", "B8", "C8", "D8", "E8", "F8", "G8", "H8"};

// Plies per row of a compiled line.
constexpr int PLIES_PER_ROW = 12;

// Only trailing spaces are dropped; leading ones stay.
std::string trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// "1.e4 e5 2.Nf3 Nc6" for moves from the start position.
std::string sanText(const std::vector<Move>& moves) {
    // Every call replays from the start position, writing each move in SAN before making it, so
    // the moves must follow legally one after another.
    static Position p;
    setUpPosition(p, true);
    std::string text;
    for (size_t i = 0; i < moves.size(); i++) {
        char san[MOVE_TEXT_SIZE];
        moveToSan(p, p.sideToMove, moves[i], san);
        if (i > 0) text += ' ';
        // A number goes before each White ply: ply 0 gets "1.", ply 2 gets "2.", ply 4 gets "3.".
        if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ".";
        text += trimmed(san);
        makeMove(p, moves[i]);
    }
    return text;
}

const char* sideWord(BookSide side) {
    // Any side other than the two one-sided values reads "both".
    return side == BOOK_WHITE_ONLY ? "white" : side == BOOK_BLACK_ONLY ? "black" : "both";
}

// The compiled bytes of one line as source text, or a message.
bool compileLine(const BookSourceLine& line, std::string& bytes, std::string& message) {
    // Each ply becomes a "FROM, TO" pair, with " + T" on a ply that is not entered. The line ends
    // with 0, unless its last entered move lands on a1.
    const int n = (int)line.moves.size();
    for (int i = 0; i < n; i++) {
        const Move m = line.moves[i];
        const int from = moveFrom(m), to = moveTo(m);
        // Whether a ply is entered or only played through comes from bookEntersPly for the line's
        // side and this ply index.
        const bool entered = bookEntersPly(line.side, i);
        if (movePromotion(m)) {
            message = "ply " + std::to_string(i + 1) + ": a book move cannot promote";
            return false;
        }
        // A from-square of 0 would read as the end of the line, so it is refused.
        if (from == 0) {
            message = "ply " + std::to_string(i + 1) + ": a book move cannot start on a1 (the byte 0 ends a line)";
            return false;
        }
        // Only an entered move to a1 stands as a terminator; a played-through one carries " + T"
        // and is written like any other pair.
        const bool endsOnA1 = to == 0 && entered;
        if (endsOnA1 && i != n - 1) {
            message = "ply " + std::to_string(i + 1) + ": an entered move to a1 can only end a line";
            return false;
        }
        // Every twelfth ply opens a new indented row (plies 0, 12, 24); the others are separated
        // by two spaces.
        if (i % PLIES_PER_ROW == 0) bytes += "\n    ";
        else bytes += "  ";
        bytes += SQUARE_NAMES[from];
        bytes += ", ";
        bytes += SQUARE_NAMES[to];
        if (!entered) bytes += " + T";
        // The a1 to-square doubles as the line's 0, so no comma and no trailing 0 follow. The
        // check above ensures this happens only on the last ply.
        if (endsOnA1) {
            bytes += "  // A1 is the terminator as well\n";
            return true;
        }
        bytes += ",";
    }
    // Without an a1 ending, the last pair's comma is followed by the 0 that ends the line.
    bytes += " 0\n";
    return true;
}

// Every source line is checked and every error is reported. Each good line becomes a commented
// array lineN, whose name appears weight times among the references, so heavier lines are
// referenced more often.
int compile(const char* sourceName, const char* outputName) {
    std::ifstream source(sourceName);
    if (!source) {
        fprintf(stderr, "bookgen: cannot read %s\n", sourceName);
        return 1;
    }
    std::ostringstream lines, references;
    int lineNumber = 0, distinct = 0, referenceCount = 0, errors = 0;
    std::string text;
    while (std::getline(source, text)) {
        lineNumber++;
        BookSourceLine line;
        bool empty = false;
        std::string message;
        std::string bytes;
        // compileLine runs only for non-empty lines; whichever step fails fills message.
        if (!readBookSourceLine(text, line, empty, message) || (!empty && !compileLine(line, bytes, message))) {
            fprintf(stderr, "%s:%d: %s\n", sourceName, lineNumber, message.c_str());
            errors++;
            continue;
        }
        if (empty) continue;
        lines << "// " << sideWord(line.side);
        // The weight shows in the comment only above 1: weight 3 gives "// white x3: ..." and
        // three references to the same array.
        if (line.weight > 1) lines << " x" << line.weight;
        lines << ": " << sanText(line.moves) << "\n";
        lines << "const uint8_t line" << distinct << "[] = {" << bytes << "};\n";
        for (int k = 0; k < line.weight; k++) {
            // Every eighth reference (0, 8, 16, ...) starts a new indented row.
            references << (referenceCount % 8 == 0 ? "\n    " : " ") << "line" << distinct << ",";
            referenceCount++;
        }
        distinct++;
    }
    // Any error returns before the output is opened, so an existing output file is left untouched.
    if (errors) return 1;
    FILE* out = fopen(outputName, "w");
    if (!out) {
        fprintf(stderr, "bookgen: cannot write %s\n", outputName);
        return 1;
    }
    fprintf(out,
            "// The internal book's lines, compiled by tools/bookgen from book/internalbook.txt:\n"
            "// change that file and run the generator, never this one. Each line is\n"
            "// from- and to-square pairs; \"+ T\" marks a move that is only played\n"
            "// through.\n"
            "#include \"book/internalbookdata.h\"\n\n"
            "namespace {\n\n"
            "constexpr uint8_t T = BOOK_PLAY_THROUGH;\n\n"
            "%s\n"
            "}  // namespace\n\n"
            "const uint8_t* const internalBookReferences[] = {%s\n};\n"
            "const int internalBookReferenceCount = %d;\n",
            lines.str().c_str(), references.str().c_str(), referenceCount);
    // Buffered writes can fail at close, so a failed fclose gives exit code 1; the counts are
    // printed either way.
    const bool written = fclose(out) == 0;
    printf("%d lines, %d references\n", distinct, referenceCount);
    return written ? 0 : 1;
}

// Coordinate text "e2e4" of each move, blank-separated.
int toCoordinates() {
    std::string text;
    while (std::getline(std::cin, text)) {
        std::vector<Move> moves;
        std::string message;
        // A line that does not parse prints one error line, and reading goes on with the next
        // line.
        if (!readSanLine(text, moves, message)) {
            printf("error: %s\n", message.c_str());
            continue;
        }
        std::string out;
        for (Move m : moves) {
            char coordinates[MOVE_TEXT_SIZE];
            moveToText(coordinates, m);
            if (!out.empty()) out += ' ';
            out += trimmed(coordinates);
        }
        printf("%s\n", out.c_str());
    }
    return 0;
}

// Each input line restarts from the start position. Each word is matched against the coordinate
// text of the current legal moves, and the first word with no match stops the line and is
// reported.
int toSan() {
    std::string text;
    static Position p;
    while (std::getline(std::cin, text)) {
        setUpPosition(p, true);
        std::istringstream in(text);
        std::string word;
        std::vector<Move> moves;
        bool ok = true;
        while (ok && in >> word) {
            ok = false;
            MoveList legal;
            generateMoves(p, legal, false);
            for (int k = 0; k < legal.count; k++) {
                char coordinates[MOVE_TEXT_SIZE];
                moveToText(coordinates, legal.entries[k].move);
                std::string c = trimmed(coordinates);
                // Only the generated text is lower-cased and the word is compared as given, so
                // only lower-case words can match.
                for (char& ch : c) ch = (char)tolower(ch);
                if (c == word) {
                    moves.push_back(legal.entries[k].move);
                    ok = true;
                    break;
                }
            }
            if (ok) makeMove(p, moves.back());
        }
        // An empty input line leaves ok true and no moves, so it prints an empty line.
        if (ok) printf("%s\n", sanText(moves).c_str());
        else printf("error: %s is not legal\n", word.c_str());
    }
    return 0;
}

}  // namespace

// The exit code is the command's own result, or 2 for any other argument list.
int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "compile") == 0) return compile(argv[2], argv[3]);
    if (argc == 2 && strcmp(argv[1], "coordinates") == 0) return toCoordinates();
    if (argc == 2 && strcmp(argv[1], "san") == 0) return toSan();
    fprintf(stderr,
            "usage: bookgen compile <source.txt> <output.cpp>\n"
            "       bookgen coordinates < SAN lines\n"
            "       bookgen san < coordinate lines\n");
    return 2;
}
