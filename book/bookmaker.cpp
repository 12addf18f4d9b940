/*
 * Tallies the position and move pairs of games' first plies, read from PGN files or SAN-line
 * files, and writes them as Brixa's own book or as a Polyglot book. startBookMaker sets maxPlies,
 * which addBookGame reads. addPgnFile and addLineFile hand each game's moves to addBookGame, which
 * replays them from the start position and counts each pair in both maps, the Polyglot one with
 * points for the mover. The two writers keep only pairs that at least minGames games played.
 */
#include "book/bookmaker.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>

#include "book/booklines.h"
#include "book/polyglot.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/report.h"
#include "notation/pgnreader.h"

void startBookMaker(BookMaker& maker, int maxPlies) {
    maker.maxPlies = maxPlies;
    maker.games.clear();
    maker.gamesRead = 0;
    maker.gamesSkipped = 0;
}

namespace {

// Points of a result for the side that moved: a win 2, a draw (or a
// result nobody knows) 1, a loss 0.
constexpr uint32_t WIN_POINTS = 2;
constexpr uint32_t DRAW_POINTS = 1;

// For example, WHITE_WON with Black moving gives 0, and RESULT_UNKNOWN gives 1 to either side.
uint32_t moverPoints(BookGameResult result, int mover) {
    if (result == WHITE_WON) return mover == WHITE ? WIN_POINTS : 0;
    if (result == BLACK_WON) return mover == BLACK ? WIN_POINTS : 0;
    return DRAW_POINTS;
}

}  // namespace

void addBookGame(BookMaker& maker, const std::vector<Move>& moves, BookGameResult result) {
    Position p{};
    setUpPosition(p, true);
    // A pair that comes back within one game counts once. For example, Nf3 Nf6 Ng1 Ng8 Nf3 reaches
    // the start position with Nf3 twice, and that adds one game, not two.
    std::set<std::pair<uint64_t, Move>> seen;
    for (size_t i = 0; i < moves.size() && (int)i < maker.maxPlies; i++) {
        const std::pair<uint64_t, Move> pair(p.hashKey, moves[i]);
        if (seen.insert(pair).second) {
            maker.games[pair]++;
            // The Polyglot key and move code are taken from p before makeMove: the move code needs
            // the king still on its from-square to turn castling into king takes rook.
            PolyglotTally& tally = maker.polyglot[{polyglotKey(p), polyglotMoveCode(p, moves[i])}];
            tally.games++;
            tally.points += moverPoints(result, p.sideToMove == BLACK ? BLACK : WHITE);
        }
        makeMove(p, moves[i]);
    }
    maker.gamesRead++;
}

BookGameResult pgnGameResult(const std::string& text) {
    auto resultOf = [](const std::string& word) {
        if (word.compare(0, 3, "1-0") == 0) return WHITE_WON;
        if (word.compare(0, 3, "0-1") == 0) return BLACK_WON;
        if (word.compare(0, 7, "1/2-1/2") == 0) return GAME_DRAWN;
        return RESULT_UNKNOWN;
    };
    const size_t tag = text.find("[Result \"");
    if (tag != std::string::npos) return resultOf(text.substr(tag + 9, 7));
    // The last word of the moves.
    const size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return RESULT_UNKNOWN;
    const size_t start = text.find_last_of(" \t\r\n", end);
    // For a text ending "... 0-1\n", end is the final "1" and start is the space before it, so the
    // word read is "0-1". Without any whitespace the text is read from its first character.
    return resultOf(text.substr(start == std::string::npos ? 0 : start + 1, end + 1));
}

namespace {

// The SAN reader's complaints are not shown: the game's message names the
// move that could not be read.
void ignoreError(const char*) {}

}  // namespace

bool addPgnFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages) {
    FILE* f = fopen(fileName, "rb");
    if (!f) return false;
    PgnInput in;
    in.file = f;
    auto game = std::make_unique<PgnGame>();
    Position standard{};
    setUpPosition(standard, true);
    int number = 0;
    // The SAN reader's errors are silenced only while games are read. The old reporter is put back
    // before the return, and the failed-open return above comes before the swap.
    const Reporter saved = reporter;
    reporter.error = ignoreError;
    while (readPgnGame(in, *game, true)) {
        const std::string label = "game " + std::to_string(++number) + ": ";
        for (const std::string& notice : game->notices) messages.push_back(label + notice);
        // A game counts only when it starts from the standard position, with the same hash key and
        // side to move.
        if (game->start->hashKey != standard.hashKey || game->start->sideToMove != standard.sideToMove) {
            messages.push_back(label + "set up from a position, passed over");
            maker.gamesSkipped++;
            continue;
        }
        // A game that cannot be replayed is no game to learn from.
        if (!game->problem.empty()) {
            messages.push_back(label + game->problem + " (after " + std::to_string(game->plies.size()) +
                               " half-moves): passed over");
            maker.gamesSkipped++;
            continue;
        }
        std::vector<Move> moves;
        for (const PgnPly& ply : game->plies) moves.push_back(ply.move);
        addBookGame(maker, moves, pgnGameResult(pgnResult(*game)));
    }
    reporter = saved;
    fclose(f);
    return true;
}

bool addLineFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages) {
    std::ifstream in(fileName);
    if (!in) return false;
    std::string row;
    int number = 0;
    while (std::getline(in, row)) {
        number++;
        const size_t first = row.find_first_not_of(" \t\r");
        if (first == std::string::npos || row[first] == '#') continue;
        std::vector<Move> moves;
        std::string message;
        // Rows are numbered counting blank and comment rows, so the message names the file's row.
        // A line that fails still adds the moves read before its bad one, as a game of unknown
        // result.
        if (!readSanLine(row, moves, message)) messages.push_back("line " + std::to_string(number) + ": " + message);
        if (!moves.empty()) addBookGame(maker, moves);
    }
    return true;
}

// Layout, little-endian: a 4-byte count, then every 8-byte key, then every 4-byte move, in the
// map's order of key then move. Two entries make 4 + 16 + 8 = 28 bytes; no entries still gives a
// file holding count 0.
long writeBookFile(const BookMaker& maker, uint32_t minGames, const char* fileName) {
    std::vector<std::pair<uint64_t, Move>> entries;
    for (const auto& [pair, games] : maker.games)
        if (games >= minGames) entries.push_back(pair);
    FILE* f = fopen(fileName, "wb");
    if (!f) return -1;
    bool written = true;
    auto put = [&](uint64_t value, int size) {
        unsigned char bytes[8];
        for (int i = 0; i < size; i++) bytes[i] = (unsigned char)(value >> (8 * i));
        written = written && fwrite(bytes, 1, (size_t)size, f) == (size_t)size;
    };
    put(entries.size(), 4);
    for (const auto& entry : entries) put(entry.first, 8);
    for (const auto& entry : entries) put(entry.second, 4);
    // fclose stands first, so it runs even after a failed write, and any failure makes the result
    // -1.
    written = fclose(f) == 0 && written;
    return written ? (long)entries.size() : -1;
}

namespace {

constexpr uint64_t LARGEST_WEIGHT = 65535;

}  // namespace

long writePolyglotBookFile(const BookMaker& maker, uint32_t minGames, const char* fileName) {
    uint64_t heaviest = 0;
    for (const auto& [pair, tally] : maker.polyglot)
        if (tally.games >= minGames && tally.points > heaviest) heaviest = tally.points;
    FILE* f = fopen(fileName, "wb");
    if (!f) return -1;
    bool written = true;
    long entries = 0;
    // The map keeps the keys ascending, as the format wants them.
    for (const auto& [pair, tally] : maker.polyglot) {
        if (tally.games < minGames) continue;
        // Weights scale only when the heaviest tally is over 65535, and the heaviest then maps to
        // 65535. With heaviest 131070, a tally of 65535 points gives 65535 * 65535 / 131070 =
        // 32767 after truncation.
        const uint64_t weight = heaviest > LARGEST_WEIGHT ? tally.points * LARGEST_WEIGHT / heaviest : tally.points;
        // A move with no points (only losses), or one scaled down below 1 (1 point against a
        // heaviest of 200000), is left out and not counted among the entries.
        if (weight == 0) continue;
        unsigned char bytes[POLYGLOT_ENTRY_BYTES];
        writePolyglotEntry(bytes, PolyglotEntry{pair.first, pair.second, (uint16_t)weight});
        written = written && fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
        entries++;
    }
    written = fclose(f) == 0 && written;
    return written ? entries : -1;
}
