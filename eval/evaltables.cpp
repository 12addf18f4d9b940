/*
 * Computes the derived evaluation tables at compile time into one constinit record:
 * neighbouring-file masks, king boxes, square-colour signs, blended piece distances, and colour
 * copies of the pawn, knight and bishop square tables. The isolated-pawn penalties and mobility
 * tables beside it are plain arrays.
 */
#include "eval/evaltables.h"

#include <algorithm>

const int isolatedPawnPenalty[8] = {17, 20, 25, 25, 25, 25, 20, 17};

const int minorMobility[30] = {
    -12, -7, -3, 0, 3, 6, 9, 12, 15, 17, 19, 21, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};
const int rookMobility[30] = {
    -20, -12, -5, 0, 2, 3, 4, 4, 5, 5, 5, 5, 5, 5, 5,
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0};
const int queenMobility[30] = {
    -36, -16, -4, 1, 5, 8, 12, 14, 15, 16, 17, 18, 19, 20, 20,
    21, 21, 21, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};

namespace {

// Source tables from White's side, rank 1 first, files a to h.
constexpr int8_t pawnSource[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  1, 15, 15,  1,  0,  0,
     1,  2, 10, 25, 25,  5,  2,  1,
     3,  6, 15, 25, 25,  9,  6,  3,
     5,  9, 18, 26, 26, 13,  9,  5,
    10, 15, 22, 28, 28, 20, 15, 10,
     0,  0,  0,  0,  0,  0,  0,  0};

constexpr int8_t knightSource[64] = {
    -40, -40, -25, -25, -25, -25, -40, -40,
    -40,   0,   0,   0,   0,   0,   0, -40,
    -25,   0,   5,   4,   4,   5,   0, -25,
    -25,   2,   5,   5,   5,   5,   2, -25,
    -25,   2,   5,   5,   5,   5,   2, -25,
    -25,   2,   5,   5,   5,   5,   2, -25,
    -40,   0,   0,   0,   0,   0,   0, -40,
    -40, -40, -25, -25, -25, -25, -40, -40};

constexpr int8_t bishopSource[64] = {
    -15, -15, -25, -15, -15, -25, -15, -15,
     -5,   2,   0,   2,   2,   0,   2,  -5,
     -5,   0,   2,   2,   2,   2,   0,  -5,
     -5,   0,   2,   3,   3,   2,   0,  -5,
     -5,   0,   2,   3,   3,   2,   0,  -5,
     -5,   0,   2,   2,   2,   2,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5};

constexpr int absolute(int x) { return x < 0 ? -x : x; }

constexpr void copyByColour(const int8_t source[64], int8_t target[2][64]) {
    for (int s = 0; s < 64; s++) {
        target[0][s] = source[s];
        // Flipping bits 3 to 5 mirrors the rank and keeps the file, e.g. 12 (e2) maps to 52 (e7),
        // so Black reads White's value from its own side.
        target[1][s] = source[s ^ 56];
    }
}

// Dark and light squares weigh the same, with opposite signs.
constexpr int SQUARE_COLOUR_WEIGHT = 12;
// The king box reaches this many files and ranks from its centre.
constexpr int KING_BOX_REACH = 2;

constexpr EvaluationTables makeEvaluationTables() {
    EvaluationTables t{};
    for (int f = 0; f < 8; f++) {
        Bitboard files = 0;
        for (int r = 0; r < 8; r++) {
            // For file f the mask covers files f-1 and f+1 on all eight ranks, so the a and h
            // files get only one neighbouring file.
            if (f > 0) files |= squareBit(r * 8 + f - 1);
            if (f < 7) files |= squareBit(r * 8 + f + 1);
        }
        t.adjacentFiles[f] = files;
    }
    for (int s = 0; s < 64; s++) {
        Bitboard north = 0, south = 0;
        for (int r = 0; r < 8; r++) {
            Bitboard rank = Bitboard(0xFF) << (8 * r);
            // The square's own rank is in neither mask, e.g. for a square on rank index 3 north
            // covers ranks 4 to 7 and south ranks 0 to 2.
            if (r > rankOf(s)) north |= rank;
            if (r < rankOf(s)) south |= rank;
        }
        t.adjacentFilesNorth[s] = t.adjacentFiles[fileOf(s)] & north;
        t.adjacentFilesSouth[s] = t.adjacentFiles[fileOf(s)] & south;
        Bitboard box = 0;
        // Each of the 64 squares is tested against the 5 x 5 window, which clips the box at the
        // board edge without special cases.
        for (int u = 0; u < 64; u++)
            if (absolute(fileOf(s) - fileOf(u)) <= KING_BOX_REACH && absolute(rankOf(s) - rankOf(u)) <= KING_BOX_REACH)
                box |= squareBit(u);
        t.kingBox[s] = box;
        // An even file plus rank sum means a dark square, since a1 (0, 0) is dark; b1 (1, 0) thus
        // gets -12.
        t.squareColourSign[s] =
            (int8_t)(((fileOf(s) + rankOf(s)) & 1) == 0 ? SQUARE_COLOUR_WEIGHT : -SQUARE_COLOUR_WEIGHT);
        for (int u = 0; u < 64; u++) {
            int df = absolute(fileOf(s) - fileOf(u));
            int dr = absolute(rankOf(s) - rankOf(u));
            // With df 2 and dr 3 this gives (3 + 2 + 3) / 2 = 4, and a1 to h8 gives 21 / 2 = 10,
            // the largest value.
            t.pieceDistance[s][u] = (uint8_t)((std::max(df, dr) + df + dr) / 2);
        }
    }
    copyByColour(pawnSource, t.pawnSquareTable);
    copyByColour(knightSource, t.knightSquareTable);
    copyByColour(bishopSource, t.bishopSquareTable);
    return t;
}

}  // namespace

// constinit requires the whole record to be built during compilation, so no reader can see it
// before initialisation.
constinit const EvaluationTables evaluationTables = makeEvaluationTables();
