/*
 * Registers the endgame table files of each class and side found in a list of folders, and answers
 * a probe by looking the position's material up in a signature map and reading one stored byte.
 * tablebaseInit releases any earlier registration and resets the cache, index and map. For every
 * folder and class it then tries a plain .nbw/.nbb file, then three compressed .emd names. Each
 * sound file gets its chain heads and enters the map under its signature, negated for the
 * colour-swapped form. Compressed files share one decode block, allocated once; tablebaseProbe
 * turns the stored byte into a score through valueAt.
 */
#include "egtb/tablebase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "egtb/tbcache.h"
#include "egtb/tbclasses.h"
#include "egtb/tbindex.h"
#include "engine/report.h"

std::string tablebaseDirectory = "tb";
// Derived by piecesOfClassNumber from the highest class number registered in the last
// tablebaseInit; 0 when none was.
int maxTablebasePieces = 0;
bool tablebasesFound = false;
bool tablebaseVerbose = false;

namespace {

#ifdef _WIN32
const char pathSeparator[] = "\\";
#else
const char pathSeparator[] = "/";
#endif

// Signature map: ten levels indexed by the counts of White's pawns, knights,
// bishops, rooks and queens, then Black's; no class has more than three of
// one kind. Inner levels hold node numbers, the last the signed class.
constexpr int SIGNATURE_LEVELS = 10;
// A count from 0 to 3 picks one of a node's four slots; a count of 4 or more is neither entered
// nor found.
constexpr int SIGNATURE_BOUND = 4;
// Node n occupies slots 4n..4n+3 and node 0 is the root. A 0 slot at an inner level means no
// branch, which works because no child is ever node 0.
std::vector<int> signatureNodes;

// Seven entries of the kppkp table with the weaker side to move are wrong
// in the published files; they are answered with this value unread.
constexpr int KPPKP_CLASS = 36;
constexpr int KPPKP_FAULTY_VALUE = -32639;
const uint32_t kppkpFaultyEntries[] = {56802428, 56811076, 56849992, 56858640, 59592489, 67775659, 71071628};

// Stored bytes: a win in n moves is 127 - n, a loss in n moves n - 126, a
// draw 0, an unknown position 127. Values are the bytes moved away from 0 by
// VALUE_OFFSET; scores double them back onto the search's mate scale.
constexpr int UNKNOWN_BYTE = 127;
constexpr int VALUE_OFFSET = 32640;
constexpr int NO_VALUE = 32767;
constexpr int WIN_SCORE_SHIFT = 32766;
constexpr int LOSS_SCORE_SHIFT = 32764;

// Bytes reported to the user: index memory, chain heads, descriptors and the decode block. Reset
// by every release.
long tablebaseMemory = 0;

void resetSignatureMap() {
    // Leaves only the root node with its four slots at 0, so every lookup misses until a class is
    // entered.
    signatureNodes.assign(SIGNATURE_BOUND, 0);
}

// The count of each kind, White's five then Black's, of a class with the
// stronger side as the given colour.
void classSignature(int c, int strongerColour, int counts[SIGNATURE_LEVELS]) {
    // The class's stronger side is side 0. With strongerColour BLACK the counts are swapped, so
    // the map finds the class when Black holds the stronger material.
    for (int colour = 0; colour < 2; colour++) {
        int side = colour == strongerColour ? 0 : 1;
        for (int type = 0; type < TB_PIECE_TYPES; type++)
            counts[colour * TB_PIECE_TYPES + type] = classPieceCount(c, side, type);
    }
}

// Walks one level per count. Where a slot is 0 it makes a child of four zeroed slots, numbered by
// the current size divided by four, i.e. the next free node. The last level stores value,
// overwriting any class entered before. Returns false for a count of 4 or more.
bool enterSignature(const int counts[SIGNATURE_LEVELS], int value) {
    int node = 0;
    for (int level = 0; level < SIGNATURE_LEVELS; level++) {
        if (counts[level] >= SIGNATURE_BOUND) return false;
        int slot = node * SIGNATURE_BOUND + counts[level];
        if (level == SIGNATURE_LEVELS - 1) {
            signatureNodes[slot] = value;
            return true;
        }
        if (!signatureNodes[slot]) {
            signatureNodes[slot] = (int)(signatureNodes.size() / SIGNATURE_BOUND);
            signatureNodes.resize(signatureNodes.size() + SIGNATURE_BOUND, 0);
        }
        node = signatureNodes[slot];
    }
    return false;
}

// Returns 0 for a missing branch or a count of 4 or more. Otherwise it returns the signed class
// from the last level: positive when White holds the class's stronger side, negative when Black
// does.
int lookUpSignature(const int counts[SIGNATURE_LEVELS]) {
    int node = 0;
    for (int level = 0; level < SIGNATURE_LEVELS; level++) {
        if (counts[level] >= SIGNATURE_BOUND || signatureNodes.empty()) return 0;
        int v = signatureNodes[node * SIGNATURE_BOUND + counts[level]];
        if (level == SIGNATURE_LEVELS - 1 || !v) return v;
        node = v;
    }
    return 0;
}

// Maps class numbers by range: 1-5 give three pieces, 6-35 four, 36-145 five, anything higher six.
// The highest registered number thus gives the largest table size.
int piecesOfClassNumber(int highest) {
    if (highest == 0) return 0;
    if (highest <= 5) return 3;
    if (highest <= 35) return 4;
    if (highest <= 145) return 5;
    return 6;
}

// Each text ends in a newline because the caller's format has none after it. An unknown code is
// written into the caller's buffer, which is then returned.
const char* headerErrorText(int code, char* buffer, size_t size) {
    switch (code) {
        case CONTAINER_READ_ERROR: return "read error\n";
        case CONTAINER_NO_MEMORY: return "out of memory\n";
        case CONTAINER_BROKEN: return "file broken\n";
        default: snprintf(buffer, size, "error %d\n", code); return buffer;
    }
}

FILE* openCompressed(const std::string& path, std::string& opened) {
    // kqk.nbw.emd, then kqk_nbw.emd, then kqknbw.emd.
    size_t dot = path.size() - 4;
    std::string names[3] = {path + ".emd", path.substr(0, dot) + "_" + path.substr(dot + 1) + ".emd",
                            path.substr(0, dot) + path.substr(dot + 1) + ".emd"};
    for (const std::string& name : names)
        if (FILE* f = fopen(name.c_str(), "rb")) {
            opened = name;
            return f;
        }
    return nullptr;
}

// A file that does not fit its class is reported and left unregistered, so
// the tables that are sound stay in use and the program goes on.
bool checkPlainFile(FILE* f, const std::string& path, uint32_t positions) {
    int64_t length = tablebaseFileLength(f);
    if (length < 0) {
        reportMessage("*** Seek in %s failed\n", path.c_str());
        return false;
    }
    // positions 0 skips the length test; otherwise the file must hold exactly one byte per
    // position.
    if (positions && (length < 0 || (uint64_t)length != positions)) {
        reportMessage("*** %s corrupted\n", path.c_str());
        return false;
    }
    return true;
}

// On success *out keeps the descriptor for registerFile. On a wrong block size or length it is
// freed and set to null, so the caller owns nothing after a false.
bool checkCompressedFile(FILE* f, const std::string& path, uint32_t positions, ContainerDescriptor** out) {
    int code = readHeader(f, out);
    if (code) {
        char text[32];
        reportMessage("*** Unable to read %s - %s", path.c_str(), headerErrorText(code, text, sizeof text));
        return false;
    }
    if ((*out)->blockSize != TB_BLOCK_SIZE) {
        reportMessage("*** %s: Unsupported block size %d\n", path.c_str(), (int)(*out)->blockSize);
    } else if (positions && containerLength(**out) != positions) {
        reportMessage("*** %s corrupted\n", path.c_str());
    } else {
        return true;
    }
    freeContainerDescriptor(*out);
    *out = nullptr;
    return false;
}

// Registers the table of class c for side s from directory d; true when it
// was registered now.
bool registerFile(int c, int s, const std::string& d, bool& compressed) {
    const TablebaseClass& cls = tablebaseClasses[c];
    // A one-table class keeps both sides in slot 0, so a second registration for it finds the name
    // set.
    int t = (cls.flags & TB_ONE_TABLE) ? 0 : s;
    TablebaseFile& file = tablebaseFiles[c][t];
    // A table already registered from an earlier folder stays; later folders do not replace it.
    if (!file.name.empty()) return false;
    // An empty folder name means the current directory.
    std::string path = d + (d.empty() ? "" : pathSeparator) + cls.name + (s == 0 ? ".nbw" : ".nbb");
    ContainerDescriptor* descriptor = nullptr;
    std::string name = path;
    FILE* f = fopen(path.c_str(), "rb");
    bool sound;
    if (f) {
        sound = checkPlainFile(f, path, cls.positions[t]);
    } else {
        f = openCompressed(path, name);
        if (!f) return false;
        sound = checkCompressedFile(f, name, cls.positions[t], &descriptor);
    }
    fclose(f);
    if (!sound) return false;

    int counts[SIGNATURE_LEVELS];
    classSignature(c, WHITE, counts);
    bool entered = enterSignature(counts, c);
    // A two-table class is entered twice: as stored, with White stronger, and with the colours
    // swapped under -c, which is how tablebaseProbe knows when to flip.
    if (!(cls.flags & TB_ONE_TABLE)) {
        classSignature(c, BLACK, counts);
        entered &= enterSignature(counts, -c);
    }
    // The file is not registered when either signature has a count of 4 or more.
    if (!entered) {
        reportMessage("*** Unable to register %s\n", name.c_str());
        freeContainerDescriptor(descriptor);
        return false;
    }
    // Every chain head starts at -1, an empty chain. A failed allocation ends the program.
    int* heads = (int*)malloc(sizeof(int) * TB_CHAINS);
    if (!heads) {
        reportMessage("*** Cannot allocate %d bytes of memory\n", (int)(sizeof(int) * TB_CHAINS));
        exit(1);
    }
    for (int i = 0; i < TB_CHAINS; i++) heads[i] = -1;
    file.name = name;
    // handle is left null here: the file was closed after checking.
    file.handle = nullptr;
    file.descriptor = descriptor;
    file.chainHeads = heads;
    tablebaseMemory += (long)sizeof(int) * TB_CHAINS + (descriptor ? descriptor->memory : 0);
    compressed |= descriptor != nullptr;
    if (tablebaseVerbose) reportMessage("%s registered\n", name.c_str());
    return true;
}

// The stored value at index i of class c, side t, as the probe scales it.
int valueAt(int c, int t, uint32_t i) {
    // The listed kppkp entries give the fixed value without any read.
    if (c == KPPKP_CLASS && t == 1)
        for (uint32_t faulty : kppkpFaultyEntries)
            if (i == faulty) return KPPKP_FAULTY_VALUE;
    // The index splits into a block number and an offset within the block.
    int b = readTableByte(c, t, i / TB_BLOCK_SIZE, (int)(i % TB_BLOCK_SIZE));
    if (b == TB_READ_FAILED || b == UNKNOWN_BYTE) return NO_VALUE;
    if (b == 0) return 0;
    // Example: byte 122 (a win in 5) gives 32762, and byte -121 (a loss in 5) gives -121 - 32640 =
    // -32761.
    if (b > 0) return b + VALUE_OFFSET;
    if (b == -127) return -VALUE_OFFSET;
    if (b == -128) return VALUE_OFFSET;
    return b - VALUE_OFFSET;
}

void releaseRegistrations() {
    // Files are closed before their registrations are dropped. Every class and both sides are
    // walked, registered or not.
    closeAllTablebaseFiles();
    for (int c = 1; c <= TB_CLASS_COUNT; c++)
        for (int t = 0; t < 2; t++) unregisterTablebaseFile(c, t);
    tablebaseMemory = 0;
}

}  // namespace

int tablebaseInit(const char* directories) {
    // Each call starts from nothing, so a call with new folders replaces every earlier
    // registration.
    releaseRegistrations();
    cacheInit();
    initTablebaseIndex();
    tablebaseMemory = tablebaseIndexMemory();
    resetSignatureMap();
    maxTablebasePieces = 0;
    tablebasesFound = false;

    int highest = 0;
    bool compressed = false;
    std::string list = directories ? directories : "";
    size_t start = 0;
    // Folders are split on ',' or ';'. An empty piece, from "tb,,x" or an empty list, searches the
    // current directory. Since registerFile keeps the first registration, earlier folders take
    // precedence.
    while (start <= list.size()) {
        size_t end = list.find_first_of(",;", start);
        if (end == std::string::npos) end = list.size();
        std::string d = list.substr(start, end - start);
        // A mistyped folder would otherwise just find no tables.
        std::error_code error;
        if (!d.empty() && !std::filesystem::is_directory(d, error))
            reportMessage("Tablebase folder (%s) not found.\n", d.c_str());
        for (int c = 1; c <= TB_CLASS_COUNT; c++)
            for (int s = 0; s < 2; s++) {
                if (s == 1 && (tablebaseClasses[c].flags & TB_ONE_TABLE)) continue;
                // highest counts only registrations made in this call.
                if (registerFile(c, s, d, compressed) && c > highest) highest = c;
            }
        start = end + 1;
    }

    // The decode block is kept across calls; it is allocated only the first time a compressed file
    // appears.
    if (compressed && !decodeBlockArea) {
        decodeBlockArea = (DecodeBlock*)malloc(sizeof(DecodeBlock));
        if (!decodeBlockArea) {
            reportMessage("*** Cannot allocate decode block: error code %d\n", CONTAINER_NO_MEMORY);
            exit(1);
        }
        decodeBlockArea->stamp = DECODE_BLOCK_STAMP;
    }
    if (compressed) {
        tablebaseMemory += (long)sizeof(DecodeBlock);
        if (tablebaseVerbose)
            reportMessage("Allocated %dKb for decompression tables, indices, and buffers.\n",
                          (int)((tablebaseMemory + 1023) / 1024));
    }
    maxTablebasePieces = piecesOfClassNumber(highest);
    if (maxTablebasePieces == 0) return 0;
    reportMessage("%d piece endgame tablebases found\n", maxTablebasePieces);
    if (tablebaseMemory > 0)
        reportMessage("%d KB of RAM used for TB indices and decompression tables\n",
                      (int)((tablebaseMemory + 1023) / 1024));
    // Without the block cache the tables stay registered, but tablebasesFound stays false and 0 is
    // returned.
    if (!allocateBlockCache()) return 0;
    // Any table file still open is closed and the cache is cleared again before the first probe.
    closeAllTablebaseFiles();
    cacheInit();
    tablebasesFound = true;
    return 1;
}

bool tablebaseProbe(const Position& p, int& score) {
    TablebasePieceList lists[2];
    buildPieceLists(p, lists);
    int counts[SIGNATURE_LEVELS];
    // Counts follow the map's order: White's pawns to queens, then Black's. Kings are not counted.
    counts[0] = popCount(p.pawns[WHITE]);
    counts[1] = popCount(p.knights[WHITE]);
    counts[2] = popCount(p.bishops[WHITE]);
    counts[3] = popCount(p.rooks[WHITE]);
    counts[4] = popCount(p.queens[WHITE]);
    counts[5] = popCount(p.pawns[BLACK]);
    counts[6] = popCount(p.knights[BLACK]);
    counts[7] = popCount(p.bishops[BLACK]);
    counts[8] = popCount(p.rooks[BLACK]);
    counts[9] = popCount(p.queens[BLACK]);
    int k = lookUpSignature(counts);
    if (k == 0) return false;
    // A negative class is the material with colours swapped: Black's pieces play the class's
    // stronger side, and the index function is asked to flip.
    bool flip = k < 0;
    const TablebasePieceList& first = flip ? lists[BLACK] : lists[WHITE];
    const TablebasePieceList& second = flip ? lists[WHITE] : lists[BLACK];
    // s is the side to move within the class: with flip, Black to move is side 0.
    int s = (p.sideToMove == BLACK) != flip ? 1 : 0;
    if (flip) k = -k;
    int t = (tablebaseClasses[k].flags & TB_ONE_TABLE) ? 0 : s;
    if (tablebaseFiles[k][t].name.empty()) return false;
    // epSquare 0 is taken as no en-passant square.
    int ep = p.epSquare ? (int)p.epSquare : TB_NO_EP;
    uint64_t index = tablebaseIndexFunctions[s](k, first, second, ep, flip);
    // An index beyond the class's positions is refused rather than read.
    if (index >= tablebaseClasses[k].positions[t]) return false;
    int v = valueAt(k, t, (uint32_t)index);
    if (v == NO_VALUE) return false;
    // Example: value 32762 (a win in 5) scores 2*32762 - 32766 = 32758; -32761 (a loss in 5)
    // scores -65522 + 32764 = -32758; a draw stays 0.
    score = v > 0 ? 2 * v - WIN_SCORE_SHIFT : v < 0 ? 2 * v + LOSS_SCORE_SHIFT : 0;
    return true;
}

void tablebaseRelease() {
    // Beyond what tablebaseInit's own release does, this frees the block cache, the decode block
    // and the map, so a later tablebaseInit allocates them again.
    releaseRegistrations();
    freeBlockCache();
    free(decodeBlockArea);
    decodeBlockArea = nullptr;
    signatureNodes.clear();
    maxTablebasePieces = 0;
    tablebasesFound = false;
}
