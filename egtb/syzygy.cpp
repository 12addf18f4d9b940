/*
 * Checks Syzygy table folders file by file, then hands the library either the folders themselves
 * or, when any table was refused, a temporary folder of links to only the sound ones, and probes
 * through it. syzygyInit first releases any earlier load, scans each folder with classPieces and
 * tableFault, and keeps the library's largest class in loadedPieces, which syzygyCovers reads
 * before every probe. Every call into the library, the release included, holds libraryTurn, and a
 * link folder lives until the next release. A build without BRIXA_SYZYGY keeps only stubs that
 * report that nothing is covered.
 */
#include "egtb/syzygy.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>

#include "engine/makemove.h"
#include "engine/report.h"
#include "platform/platform.h"

#ifdef BRIXA_SYZYGY
#include <tbprobe.h>
#endif

std::string syzygyPath;
int syzygyProbeDepth = DEFAULT_SYZYGY_PROBE_DEPTH;
bool syzygy50MoveRule = true;
// Starts at the largest class the header allows, so by default only the loaded tables limit which
// positions are probed.
int syzygyProbeLimit = MAX_SYZYGY_PIECES;

void useSyzygyPath(const std::string& paths) {
    // The literal "<empty>" names no folder; it is stored as "", and syzygyInit treats both forms
    // as a request to release only.
    syzygyPath = paths == "<empty>" ? "" : paths;
    for (const std::string& line : syzygyInit(syzygyPath)) reportMessage("%s\n", line.c_str());
}

#ifdef BRIXA_SYZYGY

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// A colon would split a Windows folder such as C:\tb, so the list separator there is ';'.
constexpr char PATH_LIST_SEPARATOR = ';';
#else
constexpr char PATH_LIST_SEPARATOR = ':';
#endif

// A table file ends in a 16-byte checksum after data padded to 64 bytes;
// its first four bytes tell WDL from DTZ.
constexpr uintmax_t TABLE_ALIGNMENT = 64;
// tableFault needs size % 64 == 16 and at least 80 bytes: one padded block of data plus the
// checksum.
constexpr uintmax_t TABLE_TAIL = 16;
constexpr unsigned char WDL_MAGIC[4] = {0x71, 0xE8, 0x23, 0x5D};
constexpr unsigned char DTZ_MAGIC[4] = {0xD7, 0x66, 0x0C, 0xA5};
// A file name naming more than eight pieces is not taken for a table.
constexpr int MOST_CLASS_PIECES = 8;

// The library keeps its tables and file state to itself and is built
// without locks of its own: every call takes this turn.
std::mutex libraryTurn;
// 0 means nothing is loaded: releaseLibrary calls the library only when this is positive, and
// syzygyCovers refuses every position while it is 0.
int loadedPieces = 0;
// A folder of links to the sound tables, made when a folder holds a bad
// one, so that the library never opens it.
fs::path linkFolder;

// Empty pieces are dropped, so "a::b" or a trailing separator yields just "a" and "b". The loop
// runs while start <= size so that the piece after the last separator is read too. Example with
// ':': "x:y" gives end 1 and "x", then start 2, end 3 and "y", then start 4 ends the loop.
std::vector<std::string> splitPaths(const std::string& paths) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find(PATH_LIST_SEPARATOR, start);
        if (end == std::string::npos) end = paths.size();
        if (end > start) folders.push_back(paths.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The pieces of a table's class from its file name ("KQvKR.rtbw" has 4), or
// 0 when the name is no table's.
int classPieces(const std::string& name, bool& wdl) {
    // Only the last dot counts, so "KQvK.rtbw.bak" has the suffix ".bak" and is no table's. wdl is
    // set before the name is parsed.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return 0;
    const std::string suffix = name.substr(dot);
    if (suffix != ".rtbw" && suffix != ".rtbz") return 0;
    wdl = suffix == ".rtbw";
    int pieces = 0, sides = 0;
    for (size_t i = 0; i < dot; i++) {
        const char c = name[i];
        if (c == 'v') {
            // A 'v' before any piece letter, or a second 'v', makes the name no table's; sides++
            // counts the first one.
            if (pieces == 0 || sides++ > 0) return 0;
        } else if (c == 'K' || c == 'Q' || c == 'R' || c == 'B' || c == 'N' || c == 'P') {
            pieces++;
        } else {
            return 0;
        }
    }
    // Example "KQvKR.rtbw": one 'v', first letter 'K', a piece after the 'v' and 4 pieces, so 4 is
    // returned. "QvK.rtbw" fails because it does not start with a king.
    if (sides != 1 || name[0] != 'K' || name[dot - 1] == 'v' || pieces > MOST_CLASS_PIECES) return 0;
    return pieces;
}

// Why the file cannot be a table, or "" when it looks sound.
std::string tableFault(const fs::path& file, bool wdl) {
    std::error_code error;
    // The error codes keep the filesystem calls from throwing; a failed test reads as false.
    if (!fs::is_regular_file(file, error)) return "it is no regular file";
    const uintmax_t size = fs::file_size(file, error);
    if (error) return "it cannot be read";
    if (size == 0) return "it is empty";
    // Example: 80 bytes passes (80 % 64 == 16); 64 or 96 bytes are reported as cut short.
    if (size < TABLE_ALIGNMENT + TABLE_TAIL || size % TABLE_ALIGNMENT != TABLE_TAIL)
        return "it is cut short (" + std::to_string(size) + " bytes)";
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[4] = {};
    // Only the first four bytes are read; the rest of the content is not checked here.
    if (!in.read(reinterpret_cast<char*>(magic), sizeof magic)) return "it cannot be read";
    const unsigned char* expected = wdl ? WDL_MAGIC : DTZ_MAGIC;
    for (int i = 0; i < 4; i++)
        if (magic[i] != expected[i]) return "it is no Syzygy table";
    return "";
}

// exists tells a missing folder from one with no tables; pieces is the largest WDL class among the
// sound tables; sound holds the paths to link; refused decides whether a link folder is needed.
struct FolderScan {
    bool exists = false;
    int pieces = 0;
    std::vector<fs::path> sound;
    int refused = 0;
};

// Files whose names are no table's are skipped without a message; each refused table adds one line
// to lines. When the listing cannot be opened, the scan says the folder exists but holds nothing.
FolderScan scanFolder(const std::string& folder, std::vector<std::string>& lines) {
    FolderScan scan;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return scan;
    scan.exists = true;
    fs::directory_iterator entries(folder, error);
    if (error) return scan;
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        bool wdl = false;
        const int pieces = classPieces(name, wdl);
        if (pieces == 0) continue;
        const std::string fault = tableFault(entry.path(), wdl);
        if (!fault.empty()) {
            lines.push_back("Syzygy table " + entry.path().string() + " refused: " + fault);
            scan.refused++;
            continue;
        }
        scan.sound.push_back(entry.path());
        // The WDL table decides whether a class can be probed.
        if (wdl && pieces > scan.pieces) scan.pieces = pieces;
    }
    return scan;
}

// remove_all deletes the links themselves, so the tables they point to stay. Errors are ignored
// and the path is cleared either way, so a second call does nothing.
void removeLinkFolder() {
    if (linkFolder.empty()) return;
    std::error_code error;
    fs::remove_all(linkFolder, error);
    linkFolder.clear();
}

// A fresh folder under the system's temporary folder.
bool makeLinkFolder() {
    // create_directory returns false for a name that is already taken, so up to 16 random names
    // are tried before giving up.
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return false;
    std::random_device seed;
    std::mt19937_64 draw(seed());
    for (int attempt = 0; attempt < 16; attempt++) {
        fs::path candidate = base / ("brixa-syzygy-" + std::to_string(draw() % 1000000000));
        if (fs::create_directory(candidate, error)) {
            linkFolder = candidate;
            return true;
        }
    }
    return false;
}

// Links each sound table into the link folder: a symbolic link where the
// system allows one, else a hard link.
bool linkTables(const std::vector<fs::path>& tables) {
    // Tables are linked in the order the folders were listed. A name already linked is skipped, so
    // a table in an earlier folder shadows one of the same name in a later folder.
    for (const fs::path& table : tables) {
        std::error_code error;
        const fs::path target = fs::absolute(table, error);
        const fs::path link = linkFolder / table.filename();
        if (fs::exists(link, error)) continue;
        fs::create_symlink(target, link, error);
        if (error) {
            error.clear();
            // A hard link works only within one file system. When both kinds of link fail, the
            // whole linking fails and syzygyInit uses no tables.
            fs::create_hard_link(target, link, error);
        }
        if (error) return false;
    }
    return true;
}


// The library's own release frees memory that a later start uses again:
// an empty path lets go of the tables and keeps the rest. It reports each
// table it lets go of as a failure on standard error, which is kept quiet.
void releaseLibrary() {
    // The reset and the link-folder removal run even when nothing was loaded, because syzygyInit
    // may have made a link folder before failing.
    if (loadedPieces > 0) withStandardErrorQuiet([] { tb_init(""); });
    loadedPieces = 0;
    removeLinkFolder();
}

// The library's WDL values are taken as 0 to 4 in SyzygyWdl's order, so subtracting 2 lands on
// -2..2; e.g. 3 becomes SYZYGY_CURSED_WIN. Without the fifty-move rule, the cursed and blessed
// results count as a full win and a full loss.
SyzygyWdl fromLibraryWdl(unsigned wdl, bool fiftyMoveRule) {
    SyzygyWdl v = (SyzygyWdl)((int)wdl - 2);
    if (!fiftyMoveRule) {
        if (v == SYZYGY_CURSED_WIN) return SYZYGY_WIN;
        if (v == SYZYGY_BLESSED_LOSS) return SYZYGY_LOSS;
    }
    return v;
}

// The bitboards by piece type with both colours merged, plus each colour's occupancy: the form the
// library's probe functions take.
struct LibraryPosition {
    uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
    unsigned ep;
    bool whiteToMove;
};

LibraryPosition libraryPosition(const Position& p) {
    return {p.whitePieces, p.blackPieces, p.kings[WHITE] | p.kings[BLACK],
            p.queens[WHITE] | p.queens[BLACK], p.rooks[WHITE] | p.rooks[BLACK],
            p.bishops[WHITE] | p.bishops[BLACK], p.knights[WHITE] | p.knights[BLACK],
            p.pawns[WHITE] | p.pawns[BLACK], p.epSquare, p.sideToMove != BLACK};
}

// Any code other than the four promotions, TB_PROMOTES_NONE included, gives 0, SyzygyMoveVerdict's
// value for no promotion.
int promotionPiece(unsigned promotes) {
    switch (promotes) {
    case TB_PROMOTES_QUEEN: return QUEEN;
    case TB_PROMOTES_ROOK: return ROOK;
    case TB_PROMOTES_BISHOP: return BISHOP;
    case TB_PROMOTES_KNIGHT: return KNIGHT;
    default: return 0;
    }
}

// Clamped to 0..100: e.g. 130 reversible plies pass as 100, and a negative count passes as 0.
unsigned fiftyMoveCount(const Position& p) {
    constexpr int MOST_COUNTED = 100;
    return (unsigned)(p.reversiblePlies < 0 ? 0 : p.reversiblePlies > MOST_COUNTED ? MOST_COUNTED : p.reversiblePlies);
}

}  // namespace

bool syzygySupported() { return true; }

std::vector<std::string> syzygyInit(const std::string& paths) {
    // The lock covers the whole reload, so no probe runs between the release and the new load.
    std::lock_guard<std::mutex> turn(libraryTurn);
    // Earlier tables and any link folder are dropped first, so a failed reload leaves no tables in
    // use.
    releaseLibrary();
    std::vector<std::string> lines;
    if (paths.empty() || paths == "<empty>") return lines;
    std::vector<std::string> folders;
    std::vector<fs::path> linked;
    bool anyRefused = false;
    int pieces = 0;
    for (const std::string& folder : splitPaths(paths)) {
        FolderScan scan = scanFolder(folder, lines);
        if (!scan.exists) {
            lines.push_back("Syzygy folder " + folder + " does not exist");
            continue;
        }
        // A folder holding no table files adds nothing to the library's paths and writes no
        // message.
        if (scan.sound.empty() && scan.refused == 0) continue;
        folders.push_back(folder);
        linked.insert(linked.end(), scan.sound.begin(), scan.sound.end());
        anyRefused = anyRefused || scan.refused > 0;
        if (scan.pieces > pieces) pieces = scan.pieces;
    }
    std::string libraryPaths;
    // With any refused table the library gets only the link folder, which holds links to the sound
    // tables of every folder. Otherwise it gets the folders themselves, joined with the separator.
    if (anyRefused) {
        if (!makeLinkFolder() || !linkTables(linked)) {
            removeLinkFolder();
            lines.push_back("Syzygy tablebases not used: the sound tables could not be set apart from the refused ones");
            return lines;
        }
        libraryPaths = linkFolder.string();
    } else {
        for (const std::string& folder : folders) {
            if (!libraryPaths.empty()) libraryPaths += PATH_LIST_SEPARATOR;
            libraryPaths += folder;
        }
    }
    // pieces 0 means that no sound WDL table was seen; TB_LARGEST 0 means that the library found
    // none it could use.
    if (pieces == 0 || !tb_init(libraryPaths.c_str()) || TB_LARGEST == 0) {
        releaseLibrary();
        lines.push_back("No Syzygy tablebases found in " + paths);
        return lines;
    }
    // loadedPieces takes the library's figure, not the scan's.
    loadedPieces = (int)TB_LARGEST;
    lines.push_back("Syzygy tablebases of up to " + std::to_string(loadedPieces) + " pieces found in " + paths);
    return lines;
}

int syzygyPieces() { return loadedPieces; }

// The library stops the program on a position whose side not to move is in
// check: such a position is never handed to it.
bool syzygyCovers(const Position& p) {
    const int pieces = p.pieceCount[WHITE] + p.pieceCount[BLACK];
    // Example: with 6-piece tables loaded and syzygyProbeLimit 5, a 6-piece position is refused.
    if (loadedPieces == 0 || pieces > loadedPieces || pieces > syzygyProbeLimit) return false;
    if (p.castling & (WHITE_KINGSIDE | WHITE_QUEENSIDE | BLACK_KINGSIDE | BLACK_QUEENSIDE)) return false;
    // A position without exactly one king per side is refused before the library sees it.
    if (popCount(p.kings[WHITE]) != 1 || popCount(p.kings[BLACK]) != 1) return false;
    // It is the side not to move that must not be in check: with Black to move, White's king is
    // tested.
    return p.sideToMove == BLACK ? !whiteInCheck(p) : !blackInCheck(p);
}

bool syzygyProbeWdl(const Position& p, SyzygyWdl& wdl) {
    if (!syzygyCovers(p)) return false;
    const LibraryPosition q = libraryPosition(p);
    // The position is converted before the lock, which guards only the library call.
    std::lock_guard<std::mutex> turn(libraryTurn);
    const unsigned result = tb_probe_wdl(q.white, q.black, q.kings, q.queens, q.rooks, q.bishops, q.knights,
                                         q.pawns, 0, 0, q.ep, q.whiteToMove);
    if (result == TB_RESULT_FAILED) return false;
    wdl = fromLibraryWdl(result, syzygy50MoveRule);
    return true;
}

bool syzygyProbeDtz(const Position& p, SyzygyWdl& wdl, int& dtz) {
    if (!syzygyCovers(p)) return false;
    const LibraryPosition q = libraryPosition(p);
    std::lock_guard<std::mutex> turn(libraryTurn);
    const unsigned result = tb_probe_root(q.white, q.black, q.kings, q.queens, q.rooks, q.bishops, q.knights,
                                          q.pawns, fiftyMoveCount(p), 0, q.ep, q.whiteToMove, nullptr);
    if (result == TB_RESULT_FAILED) return false;
    // Checkmate and stalemate at p carry no WDL or DTZ fields, so they are answered directly with
    // distance 0.
    if (result == TB_RESULT_CHECKMATE) {
        wdl = SYZYGY_LOSS;
        dtz = 0;
        return true;
    }
    if (result == TB_RESULT_STALEMATE) {
        wdl = SYZYGY_DRAW;
        dtz = 0;
        return true;
    }
    // Read with the rule on whatever syzygy50MoveRule says, since tb_probe_root has already
    // counted p's own fifty-move count into the verdict.
    wdl = fromLibraryWdl(TB_GET_WDL(result), true);
    dtz = (int)TB_GET_DTZ(result);
    return true;
}

void syzygyProbeRoot(const Position& p, SyzygyRootVerdicts& verdicts) {
    // Reset first, so every early return leaves an unknown verdict with no moves.
    verdicts.known = false;
    verdicts.withoutDistance = false;
    verdicts.count = 0;
    if (!syzygyCovers(p)) return;
    const LibraryPosition q = libraryPosition(p);
    std::lock_guard<std::mutex> turn(libraryTurn);
    unsigned results[TB_MAX_MOVES];
    const unsigned result = tb_probe_root(q.white, q.black, q.kings, q.queens, q.rooks, q.bishops, q.knights,
                                          q.pawns, fiftyMoveCount(p), 0, q.ep, q.whiteToMove, results);
    if (result != TB_RESULT_FAILED && result != TB_RESULT_CHECKMATE && result != TB_RESULT_STALEMATE) {
        // The library's list ends at the first TB_RESULT_FAILED entry. moves holds 256 entries, so
        // any moves past that are dropped.
        for (int i = 0; i < TB_MAX_MOVES && results[i] != TB_RESULT_FAILED && verdicts.count < 256; i++) {
            SyzygyMoveVerdict& v = verdicts.moves[verdicts.count++];
            v.from = (int)TB_GET_FROM(results[i]);
            v.to = (int)TB_GET_TO(results[i]);
            v.promotion = promotionPiece(TB_GET_PROMOTES(results[i]));
            v.wdl = fromLibraryWdl(TB_GET_WDL(results[i]), syzygy50MoveRule);
            v.dtz = (int)TB_GET_DTZ(results[i]);
        }
        verdicts.known = true;
        return;
    }
    // Without the DTZ tables the WDL tables still sort the moves.
    TbRootMoves* ranked = new TbRootMoves;
    if (tb_probe_root_wdl(q.white, q.black, q.kings, q.queens, q.rooks, q.bishops, q.knights, q.pawns,
                          fiftyMoveCount(p), 0, q.ep, q.whiteToMove, syzygy50MoveRule, ranked)) {
        for (unsigned i = 0; i < ranked->size && verdicts.count < 256; i++) {
            // Ranks of 1000 and above count as wins, 899 to 999 as cursed wins, the mirror of
            // these as losses, and -898 to 898 as draws; e.g. rank 950 gives SYZYGY_CURSED_WIN.
            constexpr int WIN_RANK = 1000, CURSED_RANK = 899;
            const int rank = ranked->moves[i].tbRank;
            SyzygyMoveVerdict& v = verdicts.moves[verdicts.count++];
            const TbMove m = ranked->moves[i].move;
            v.from = (int)TB_MOVE_FROM(m);
            v.to = (int)TB_MOVE_TO(m);
            v.promotion = promotionPiece(TB_MOVE_PROMOTES(m));
            v.wdl = rank >= WIN_RANK ? SYZYGY_WIN : rank >= CURSED_RANK ? SYZYGY_CURSED_WIN
                  : rank <= -WIN_RANK ? SYZYGY_LOSS : rank <= -CURSED_RANK ? SYZYGY_BLESSED_LOSS : SYZYGY_DRAW;
            v.dtz = 0;
        }
        verdicts.known = true;
        verdicts.withoutDistance = true;
    }
    delete ranked;
}

void syzygyRelease() {
    // Takes the same turn as the probes, so tables are never let go of during a probe.
    std::lock_guard<std::mutex> turn(libraryTurn);
    releaseLibrary();
}

#else

bool syzygySupported() { return false; }

// Only a request that names folders gets a line, so this build stays silent unless tables were
// asked for.
std::vector<std::string> syzygyInit(const std::string& paths) {
    if (paths.empty() || paths == "<empty>") return {};
    return {"Syzygy tablebases are not available in this build"};
}

int syzygyPieces() { return 0; }
bool syzygyCovers(const Position&) { return false; }
bool syzygyProbeWdl(const Position&, SyzygyWdl&) { return false; }
bool syzygyProbeDtz(const Position&, SyzygyWdl&, int&) { return false; }
// A default-constructed value gives known false and count 0, as the full build's early return
// does.
void syzygyProbeRoot(const Position&, SyzygyRootVerdicts& verdicts) { verdicts = SyzygyRootVerdicts{}; }
void syzygyRelease() {}

#endif
