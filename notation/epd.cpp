/*
 * Picks a numbered line of an EPD suite and loads it as a position, while other position files go
 * straight to the FEN loader. The current number lives both in epdNumber and in epdNumberFileName.
 * loadTestSuitePosition reloads it from the file, moves it by the command, reads lines up to it
 * and writes back the number it settled on, so successive runs step through the suite.
 */
#include "notation/epd.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/report.h"
#include "notation/fen.h"

const char* const epdNumberFileName = "epdNr.txt";
int epdNumber = 1;
char currentEpdLine[EPD_LINE_MAX + 1] = "";

namespace {

// Case-insensitive suffix test: only the name's letters A to Z are lowered, so the extension must
// be given in lower case, as ".epd".
bool hasExtension(const std::string& name, const char* extension) {
    const size_t n = strlen(extension);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
        if (c != extension[i]) return false;
    }
    return true;
}

bool canOpen(const std::string& name) {
    FILE* f = fopen(name.c_str(), "r");
    if (!f) return false;
    fclose(f);
    return true;
}

// One line of at most EPD_LINE_MAX characters, without its line end; the
// rest of a longer line is skipped so that lines are still counted right.
bool readLine(FILE* f, char* line) {
    int n = 0, c;
    bool any = false;
    while ((c = fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < EPD_LINE_MAX) line[n++] = (char)c;
    }
    while (n > 0 && line[n - 1] == '\r') --n;
    line[n] = 0;
    return any;
}

// A missing file, an empty one or one that starts with no number leaves epdNumber as it was; a
// value beyond the int range is clamped.
void readNumberFile() {
    FILE* f = fopen(epdNumberFileName, "r");
    if (!f) return;
    char text[32] = "";
    if (fgets(text, sizeof text, f)) {
        long value = 0;
        if (sscanf(text, "%ld", &value) == 1) epdNumber = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (int)value;
    }
    fclose(f);
}

}  // namespace

std::string completePositionFileName(const char* name) {
    std::string fileName = name;
    if (hasExtension(fileName, ".fen") || hasExtension(fileName, ".epd")) return fileName;
    if (canOpen(fileName + ".fen")) return fileName + ".fen";
    if (canOpen(fileName + ".epd")) return fileName + ".epd";
    return fileName;
}

const char* loadTestSuitePosition(Game& g, const char* fileName, int command, int chosenNumber) {
    const std::string name = completePositionFileName(fileName);
    if (!hasExtension(name, ".epd")) return loadPosition(g, name.c_str(), false);

    readNumberFile();
    switch (command) {
        case EPD_FIRST_POSITION: epdNumber = 1; break;
        // The bounds keep the step from overflowing at the ends of the int range.
        case EPD_NEXT_POSITION: if (epdNumber < INT_MAX) ++epdNumber; break;
        case EPD_PREVIOUS_POSITION: if (epdNumber > INT_MIN) --epdNumber; break;
        case EPD_CHOOSE_POSITION: epdNumber = chosenNumber; break;
        default:
            reportError("Unknown command code");
            return "Unknown command code";
    }

    FILE* f = fopen(name.c_str(), "r");
    if (!f) return "Cannot open input position file";
    char line[EPD_LINE_MAX + 1] = "";
    int read = 0;
    while (read < epdNumber && readLine(f, line)) ++read;
    // A number past the end, or one landing on an empty line, falls back to the first line. For a
    // number of 0 or below no line is read at all, so line stays empty and this branch is taken
    // too.
    if (read < epdNumber || line[0] == 0) {
        epdNumber = 1;
        rewind(f);
        if (!readLine(f, line)) line[0] = 0;
    }
    fclose(f);

    if (FILE* out = fopen(epdNumberFileName, "w")) {
        fprintf(out, "%d\n", epdNumber);
        fclose(out);
    }
    // loadPosition is handed currentEpdLine rather than the local buffer, so the line's text stays
    // readable through the global after this call.
    memcpy(currentEpdLine, line, sizeof line);
    return loadPosition(g, currentEpdLine, true);
}
