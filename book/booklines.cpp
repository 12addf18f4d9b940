/*
 * Turns SAN text into the generator's move words by replaying each move from the start position.
 * readBookSourceLine reads the side word and an optional weight, then passes the rest to
 * readSanLine. readSanLine drops move numbers with withoutMoveNumber, matches each token against
 * the legal moves with legalMoveOf, and makes the move, so each token is read in the position the
 * moves before it left.
 */
#include "book/booklines.h"

#include <cstring>
#include <sstream>

#include "engine/makemove.h"
#include "engine/movegen.h"
#include "notation/sanreader.h"

namespace {

// "12." and "12..." are numbers; "1.e4" is the number and a move.
std::string withoutMoveNumber(const std::string& token) {
    size_t digits = 0;
    while (digits < token.size() && token[digits] >= '0' && token[digits] <= '9') digits++;
    size_t dots = digits;
    while (dots < token.size() && token[dots] == '.') dots++;
    // With no dot after the digits the token comes back whole. "e4" stays "e4", "1.e4" gives "e4",
    // and "12..." gives the empty string, which readSanLine skips.
    return dots > digits ? token.substr(dots) : token;
}

// The legal move of p that the SAN token names, or NULL_MOVE. A capture
// or en-passant word of the reader must match whole; a quiet one on its
// squares and promotion.
Move legalMoveOf(Position& p, const std::string& token) {
    MoveList legalMoves;
    generateMoves(p, legalMoves, false);
    const Move read = sanToMove(p, p.sideToMove, token.c_str(), legalMoves);
    Move found = NULL_MOVE;
    if (read != SAN_NO_MOVE) {
        for (int k = 0; k < legalMoves.count; k++) {
            const Move legal = legalMoves.entries[k].move;
            // found is the generated word, not the reader's. A quiet move may differ from it
            // outside 0x0FF00FFF, yet the moves vector still holds words exactly as the generator
            // makes them.
            const Move mask = moveCaptured(read) || moveIsEnPassant(read) ? 0xFFFFFFFFu : 0x0FF00FFFu;
            if (((legal ^ read) & mask) == 0) {
                found = legal;
                break;
            }
        }
    }
    return found;
}

}  // namespace

bool readSanLine(const std::string& text, std::vector<Move>& moves, std::string& message) {
    Position p{};
    setUpPosition(p, true);
    moves.clear();
    std::istringstream in(text);
    std::string token;
    bool ok = true;
    while (ok && in >> token) {
        const std::string san = withoutMoveNumber(token);
        if (san.empty()) continue;
        // The length check comes before the move is read, so a 65th token gets the length message
        // even when it is no legal move.
        if ((int)moves.size() >= MAX_BOOK_LINE_PLIES) {
            message = "line longer than " + std::to_string(MAX_BOOK_LINE_PLIES) + " plies";
            ok = false;
            break;
        }
        const Move m = legalMoveOf(p, san);
        if (m == NULL_MOVE) {
            message = "ply " + std::to_string(moves.size() + 1) + ": \"" + san + "\" is not a legal move";
            ok = false;
            break;
        }
        moves.push_back(m);
        // The move must be made here so that the next token is looked up in the position after it.
        makeMove(p, m);
    }
    return ok;
}

bool readBookSourceLine(const std::string& text, BookSourceLine& line, bool& empty, std::string& message) {
    std::istringstream in(text);
    std::string word;
    // word is not empty when the read succeeds, so word[0] exists. Any first word starting with
    // "#", such as "#both", makes the whole line a comment.
    empty = !(in >> word) || word[0] == '#';
    if (empty) return true;
    if (word == "both") line.side = BOOK_BOTH_SIDES;
    else if (word == "white") line.side = BOOK_WHITE_ONLY;
    else if (word == "black") line.side = BOOK_BLACK_ONLY;
    else {
        message = "the line must begin with both, white or black, not \"" + word + "\"";
        return false;
    }
    line.weight = 1;
    std::string rest;
    std::getline(in, rest);
    std::istringstream moves(rest);
    std::string first;
    // Only two characters, "x" and one digit, make a weight. "x0" is caught below, and "x10" is
    // not a weight, so it stays in rest and is read as a move. When the first word is no weight,
    // rest is left whole.
    if (moves >> first && first.size() == 2 && first[0] == 'x' && first[1] >= '0' && first[1] <= '9') {
        line.weight = first[1] - '0';
        if (line.weight < 1) {
            message = "weight " + first + " outside x1 to x9";
            return false;
        }
        std::getline(moves, rest);
    }
    return readSanLine(rest, line.moves, message);
}
