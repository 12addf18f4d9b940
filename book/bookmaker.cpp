#include "book/bookmaker.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "book/booklines.h"
#include "engine/game.h"
#include "engine/makemove.h"
#include "notation/pgn.h"

void startBookMaker(BookMaker& maker, int maxPlies) {
    maker.maxPlies = maxPlies;
    maker.games.clear();
    maker.gamesRead = 0;
    maker.gamesSkipped = 0;
}

void addBookGame(BookMaker& maker, const std::vector<Move>& moves) {
    Position p{};
    setUpPosition(p, true);
    std::set<std::pair<uint64_t, Move>> seen;
    for (size_t i = 0; i < moves.size() && (int)i < maker.maxPlies; i++) {
        const std::pair<uint64_t, Move> pair(p.hashKey, moves[i]);
        if (seen.insert(pair).second) maker.games[pair]++;
        makeMove(p, moves[i]);
    }
    maker.gamesRead++;
}

namespace {

bool startsGame(const std::string& row) { return row.compare(0, 7, "[Event ") == 0; }

// Replays one game's text with the game loader, which reads a stream: the
// text goes through a scratch file in the temporary folder.
void addPgnGame(BookMaker& maker, const std::string& text, int number, std::vector<std::string>& messages) {
    std::error_code error;
    // The clock keeps two book makers at work at once apart.
    const long long stamp = (long long)std::chrono::system_clock::now().time_since_epoch().count();
    const std::filesystem::path name =
        std::filesystem::temp_directory_path(error) / ("brixa_makebook_" + std::to_string(stamp) + ".pgn");
    FILE* scratch = error ? nullptr : fopen(name.string().c_str(), "w+");
    if (!scratch) {
        messages.push_back("game " + std::to_string(number) + ": no scratch file, passed over");
        maker.gamesSkipped++;
        return;
    }
    fputs(text.c_str(), scratch);
    rewind(scratch);
    // A game of its own: the game being played, if any, stays out of it.
    auto game = std::make_unique<Game>();
    const Position& p = game->position;
    setUpPosition(game->position, true);
    const char* message = loadGameFromStream(*game, scratch);
    fclose(scratch);
    std::filesystem::remove(name, error);
    if (game->start) {
        messages.push_back("game " + std::to_string(number) + ": set up from a position, passed over");
        maker.gamesSkipped++;
        return;
    }
    if (*message && p.plyCount == 0) {
        messages.push_back("game " + std::to_string(number) + ": " + message + ", passed over");
        maker.gamesSkipped++;
        return;
    }
    if (*message)
        messages.push_back("game " + std::to_string(number) + ": " + message + " (counted up to ply " +
                           std::to_string(p.plyCount) + ")");
    addBookGame(maker, std::vector<Move>(p.moveHistory, p.moveHistory + p.plyCount));
}

}  // namespace

bool addPgnFile(BookMaker& maker, const char* fileName, std::vector<std::string>& messages) {
    std::ifstream in(fileName);
    if (!in) return false;
    std::string row, game;
    int number = 0;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (startsGame(row) && !game.empty()) {
            addPgnGame(maker, game, ++number, messages);
            game.clear();
        }
        if (game.empty() && !startsGame(row)) continue;
        game += row;
        game += '\n';
    }
    if (!game.empty()) addPgnGame(maker, game, ++number, messages);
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
        if (!readSanLine(row, moves, message)) messages.push_back("line " + std::to_string(number) + ": " + message);
        if (!moves.empty()) addBookGame(maker, moves);
    }
    return true;
}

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
    written = fclose(f) == 0 && written;
    return written ? (long)entries.size() : -1;
}
