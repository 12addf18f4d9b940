/*
 * Reads six-field board text into a Position through the placement operations, finds and plays
 * coordinate moves, and walks random games from a fixed list of test positions. It also checks
 * positions: record equality, derived fields against the board, and a byte checksum.
 * consistentPosition rebuilds a copy with rebuildFromBoard and compares it with samePosition.
 */
#include "support/test_position.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"

namespace {

// Upper case is white; an unknown letter gives EMPTY.
uint8_t codeOf(char c) {
    uint8_t colour = isupper((unsigned char)c) ? 0 : BLACK_BIT;
    switch (tolower((unsigned char)c)) {
    case 'p': return PAWN | colour;
    case 'n': return KNIGHT | colour;
    case 'b': return BISHOP | colour;
    case 'r': return ROOK | colour;
    case 'q': return QUEEN | colour;
    case 'k': return KING | colour;
    default: return EMPTY;
    }
}

}  // namespace

void setUpTestPosition(Position& p, const char* text) {
    std::istringstream in(text);
    std::string placement, side, castling, ep;
    int halfmove = 0, fullmove = 1;
    in >> placement >> side >> castling >> ep >> halfmove >> fullmove;

    setUpPosition(p, false);
    // Placement starts at rank index 7 on file a, with square = rank * 8 + file, so the first 'r'
    // of the start position lands on 56.
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            rank--;
            file = 0;
        } else if (isdigit((unsigned char)c)) {
            file += c - '0';
        } else {
            int sq = rank * 8 + file++;
            p.board[sq] = codeOf(c);
            if (p.board[sq] & BLACK_BIT)
                addBlackPiece(p, sq);
            else
                addWhitePiece(p, sq);
        }
    }
    p.sideToMove = side == "b" ? BLACK : WHITE;
    p.castling = 0;
    for (char c : castling) {
        if (c == 'K') p.castling |= WHITE_KINGSIDE;
        if (c == 'Q') p.castling |= WHITE_QUEENSIDE;
        if (c == 'k') p.castling |= BLACK_KINGSIDE;
        if (c == 'q') p.castling |= BLACK_QUEENSIDE;
    }
    // 0 means no en-passant square here.
    p.epSquare = 0;
    if (ep.size() == 2) {
        // For "e3" with Black to move, sq = 2 * 8 + 4 = 20, and the takers are black pawns on rank
        // index 3: d4 (27) or f4 (29). The f checks stop the look from wrapping to the other edge.
        int sq = (ep[1] - '1') * 8 + (ep[0] - 'a');
        int takerRank = p.sideToMove == WHITE ? 4 : 3;
        uint8_t taker = p.sideToMove == WHITE ? PAWN : PAWN | BLACK_BIT;
        int f = sq & 7;
        if ((f > 0 && p.board[takerRank * 8 + f - 1] == taker) || (f < 7 && p.board[takerRank * 8 + f + 1] == taker))
            p.epSquare = (uint32_t)sq;
    }
    p.halfmoveClock = halfmove;
    p.fullmoveNumber = fullmove;
    // Key and material are computed last, after side, castling and en-passant square are set.
    p.hashKey = computeHashKey(p);
    computeMaterial(p);
}

Move testMove(Position& p, const char* text) {
    if (strlen(text) < 4) return NULL_MOVE;
    // The text is assumed well formed past its length check: "e2e4" gives from 12 and to 28.
    int from = (text[1] - '1') * 8 + (text[0] - 'a');
    int to = (text[3] - '1') * 8 + (text[2] - 'a');
    // No fifth character gives 0; the letter's code and each move's promotion are compared on
    // their low six bits only.
    int promotion = text[4] ? codeOf(text[4]) & 63 : 0;
    MoveList legal;
    generateMoves(p, legal, false);
    Move found = NULL_MOVE;
    // The scan does not stop at a match; the last matching move is returned.
    for (int i = 0; i < legal.count; i++) {
        Move m = legal.entries[i].move;
        if (moveFrom(m) == from && moveTo(m) == to && (movePromotion(m) & 63) == promotion) found = m;
    }
    return found;
}

void playTestMoves(Position& p, const char* moves) {
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
        bool pass = text == "0000";
        Move m = pass ? NULL_MOVE : testMove(p, text.c_str());
        // A failed ASSERT returns from this helper only; the calling test carries on unless it
        // checks for a fatal failure.
        ASSERT_TRUE(pass || m != NULL_MOVE) << "not a legal move: " << text;
        ASSERT_TRUE(playGameMove(p, m, 0));
    }
}

const char* const startPositionText = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const testPositionTexts[] = {
    startPositionText,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
};
const int testPositionCount = (int)(sizeof testPositionTexts / sizeof testPositionTexts[0]);

void walkRandomGames(uint32_t seed, int gamesPerStart, int plies, void (*visit)(Position&, void*), void* context) {
    // One static record is reused by every call, so walks must not overlap, and the position is
    // valid only during visit.
    static Position p;
    uint32_t state = seed;
    for (int s = 0; s < testPositionCount; s++) {
        for (int g = 0; g < gamesPerStart; g++) {
            setUpTestPosition(p, testPositionTexts[s]);
            // visit comes before each move, so plies 3 visits the start and the positions after
            // one and two moves. A position with no moves is visited, and then ends that game.
            for (int ply = 0; ply < plies; ply++) {
                visit(p, context);
                MoveList legal;
                generateMoves(p, legal, false);
                const int n = legal.count;
                if (n == 0) break;
                // state carries on across games and starts, so each game differs; the shift drops
                // the step's low bits before the modulo picks a move.
                state = state * 1664525u + 1013904223u;
                Move m = legal.entries[(int)((state >> 8) % (uint32_t)n)].move;
                makeMove(p, m);
            }
        }
    }
}

testing::AssertionResult samePosition(const Position& a, const Position& b) {
    // The fields before the histories are compared as bytes; they hold no
    // padding (8-, 1- and 4-byte values in an order that needs none).
    size_t head = offsetof(Position, fullmoveNumber) + sizeof a.fullmoveNumber;
    if (memcmp(&a, &b, head) != 0) {
        for (size_t i = 0; i < head; i++)
            if (((const uint8_t*)&a)[i] != ((const uint8_t*)&b)[i])
                return testing::AssertionFailure() << "records differ at byte " << i;
    }
    // plyCount is checked before the histories, so both have the same length to walk; entries past
    // plyCount are ignored.
    if (a.plyCount != b.plyCount || a.droppedPlies != b.droppedPlies || a.sideToMove != b.sideToMove)
        return testing::AssertionFailure() << "plyCount, droppedPlies or side to move differ";
    for (int i = 0; i < a.plyCount; i++)
        if (a.keyHistory[i] != b.keyHistory[i] || a.moveHistory[i] != b.moveHistory[i])
            return testing::AssertionFailure() << "history differs at " << i;
    return testing::AssertionSuccess();
}

void rebuildFromBoard(Position& p) {
    clearBitboards(p);
    for (int sq = 0; sq < 64; sq++) {
        if (!p.board[sq]) continue;
        if (p.board[sq] & BLACK_BIT)
            addBlackPiece(p, sq);
        else
            addWhitePiece(p, sq);
    }
    computeMaterial(p);
    p.hashKey = computeHashKey(p);
}

testing::AssertionResult consistentPosition(const Position& p) {
    // One static record is shared by all calls, so calls must not overlap. Copying p keeps its
    // histories and plain fields, so only the rebuilt fields can differ.
    static Position rebuilt;
    rebuilt = p;
    rebuildFromBoard(rebuilt);
    if (!samePosition(p, rebuilt)) return testing::AssertionFailure() << "bitboards, counts, material or key stale";
    return testing::AssertionSuccess();
}

uint64_t bytesChecksum(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Each byte is XORed in before the multiply; the constants are the 64-bit FNV offset basis and
    // prime.
    uint64_t h = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; i++) {
        h ^= bytes[i];
        h *= 0x100000001B3ull;
    }
    return h;
}
