// Databases of games in PGN: a stream read one game at a time, the tags,
// the moves and the reader's own annotations (comments, glyphs,
// variations) kept in their places, so that a game can be written back
// with nothing of its text lost.
//
// Games are split as the PGN standard reads them: braces open a comment
// only in the movetext, a ";" comment runs to the end of its line, a line
// that begins with "%" is skipped, and a line that begins with "[" outside
// a comment starts the tags of the next game. A game ends with its result
// token, at the next game's tags or at the end of the input; movetext
// without tags is a game of its own.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "engine/position.h"

struct PgnTag {
    std::string name;
    std::string value;  // unescaped; any bytes
};

struct PgnPly {
    Move move;
    // What the game's text says after the move, in its order: glyphs
    // ("$6", also for "!" and "?!"), comments ("{...}", a ";" comment as
    // braces too) and variations ("(...)") as written.
    std::vector<std::string> notes;
};

struct PgnGame {
    std::vector<PgnTag> tags;
    // Comments before the first move.
    std::vector<std::string> lead;
    // Where the moves begin: the standard start or the FEN tag's position.
    std::unique_ptr<Position> start;
    std::vector<PgnPly> plies;
    // The result token that ended the movetext, "" when none did.
    std::string termination;
    // "" when every move was read, else why the moves stop at plies.size().
    std::string problem;
    // What the reader left out of the text and went on (a tag it could not
    // read), to be said.
    std::vector<std::string> notices;
};

// The stream a database is read from. The reader skips a UTF-8 byte-order
// mark at its start.
struct PgnInput {
    FILE* file = nullptr;
    // Bytes handed out so far, the pushed-back ones not counted.
    long long offset = 0;
    // Column of the next character, and whether the current line had a
    // character other than a blank before it.
    int column = 0;
    bool lineHasText = false;
    // Characters read ahead and given back, the last one first out.
    std::string pushed;
    bool started = false;
};

// Reads the next game. With playMoves the moves are replayed and checked
// (a game that cannot be replayed says so in problem); without, only the
// text is split, which is enough to count games. False at the end of the
// input, when no game is left.
bool readPgnGame(PgnInput& in, PgnGame& game, bool playMoves);

// The value of the first tag of that name, or "".
std::string pgnTagValue(const PgnGame& game, const char* name);

// The tag as one line of PGN, "[Name \"value\"]", with "\" and quotes in
// the value escaped.
std::string pgnTagLine(const PgnTag& tag);

// The result the game's text gives: its result token, else a Result tag's
// value when it is one, else "*".
std::string pgnResult(const PgnGame& game);

// Text of a PGN file as UTF-8: PGN text is Latin-1, but many files are
// UTF-8 already; a text that is valid UTF-8 stays as it is, any other is
// read as Latin-1.
std::string pgnTextAsUtf8(const std::string& text);
