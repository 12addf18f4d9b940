/*
 * Checks the engine's make and unmake of moves and its attack queries. A random-game walk makes
 * every pseudo-legal move of each visited position, checks the made position and its history
 * records, unmakes the move and compares the result with a snapshot taken before. Table-driven
 * tests then pin down when a double step sets the en-passant square, how a pass and castling
 * change the en-passant and castling fields, and which attackers the attack queries report. The
 * remaining tests compare the three lighter makes, for display, for replaying a board and for the
 * book, with the full make, field by field, either against its result or against the position
 * before the move.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/makemove.h"
#include "engine/movegen.h"
#include "support/test_position.h"

namespace {

// Maps a square name to rank times eight plus file; "e2" gives 1*8+4 = 12.
constexpr int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Counts of the legal moves made during the walk, by kind, so the test can require that
// promotions, en passant and castling all came up.
struct WalkStats {
    int moves = 0;
    int promotions = 0;
    int enPassant = 0;
    int castlings = 0;
};

// Every legal move of every visited position: the made position is
// consistent (bitboards, counts, material and key agree with the board), the
// undo word holds the old en-passant square and castling bits, and unmake
// restores the record exactly; the legal list is the pseudo-legal one
// filtered by the check test.
void checkMakeUnmake(Position& p, void* context) {
    WalkStats& stats = *(WalkStats*)context;
    static Position before;
    // Snapshot of the position before any move, compared with the position after every unmake.
    before = p;
    MoveList pseudo;
    // true gives the pseudo-legal list, so illegal moves are made and unmade as well.
    generateMoves(p, pseudo, true);
    int legalCount = 0;
    for (int i = 0; i < pseudo.count; i++) {
        Move m = pseudo.entries[i].move;
        uint32_t undo = makeMove(p, m);
        // The undo word holds the old en-passant square times 65536 above the castling bits; an ep
        // square of d6 (43) with castling 15 gives 43*65536+15 = 2818063.
        EXPECT_EQ(undo, before.epSquare * 65536 + before.castling);
        // After the move p.sideToMove has already turned, so the mover is taken from the snapshot;
        // a move that leaves the mover's own king in check is illegal.
        bool illegal = before.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
        if (!illegal) {
            legalCount++;
            ASSERT_TRUE(consistentPosition(p)) << "after move " << m;
            // The move and the key just made are recorded at index plyCount - 1 of the two
            // histories.
            ASSERT_EQ(p.keyHistory[p.plyCount - 1], p.hashKey);
            ASSERT_EQ(p.moveHistory[p.plyCount - 1], m);
            stats.moves++;
            stats.promotions += movePromotion(m) != 0;
            stats.enPassant += moveIsEnPassant(m);
            // A castling is counted when the piece now on the target square is a king that moved
            // two squares; the board is read after the make.
            stats.castlings += (p.board[moveTo(m)] & 63) == KING && (moveTo(m) - moveFrom(m) == 2 || moveFrom(m) - moveTo(m) == 2);
        }
        // Illegal moves are unmade too, and every unmake must restore the snapshot exactly.
        unmakeMove(p, m, undo);
        ASSERT_TRUE(samePosition(p, before)) << "after unmaking " << m;
    }
    MoveList legal;
    generateMoves(p, legal, false);
    // The legal generator's count must equal the number of pseudo-legal moves that passed the
    // check test.
    EXPECT_EQ(legal.count, legalCount);
}

TEST(MakeMove, MakeAndUnmakeOverRandomGames) {
    WalkStats stats;
    walkRandomGames(3, 12, 100, checkMakeUnmake, &stats);
    EXPECT_GT(stats.promotions, 50);
    EXPECT_GT(stats.enPassant, 5);
    EXPECT_GT(stats.castlings, 20);
}

// The expected square is the one the pawn passed over, set only when an enemy pawn stands beside
// the target square on the same rank.
TEST(MakeMove, DoubleStepSetsTheSquareOnlyBesideAnEnemyPawn) {
    struct Case {
        const char* position;
        const char* move;
        const char* epSquare;  // "-" for none
    };
    const Case cases[] = {
        {startPositionText, "e2e4", "-"},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "e3"},
        {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", "e3"},
        // An own pawn beside, or an enemy piece that is not a pawn, gives none.
        {"4k3/8/8/8/3P1n2/8/4P3/4K3 w - - 0 1", "e2e4", "-"},
        // Pawns on the far side of the board's edge do not count.
        {"4k3/8/8/8/7p/8/P7/4K3 w - - 0 1", "a2a4", "-"},
        {"4k3/8/8/8/p7/8/7P/4K3 w - - 0 1", "h2h4", "-"},
        {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", "d6"},
        {"4k3/3p4/8/2P5/8/8/8/4K3 b - - 0 1", "d7d5", "d6"},
        {"4k3/p7/8/7P/8/8/8/4K3 b - - 0 1", "a7a5", "-"},
        {"4k3/7p/8/P7/8/8/8/4K3 b - - 0 1", "h7h5", "-"},
        {"4k3/3p4/8/2p1N3/8/8/8/4K3 b - - 0 1", "d7d5", "-"},
        // A single step beside an enemy pawn is no double step.
        {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2e3", "-"},
    };
    static Position p;
    for (const Case& c : cases) {
        setUpTestPosition(p, c.position);
        uint64_t keyBefore = p.hashKey;
        Move m = testMove(p, c.move);
        ASSERT_NE(m, NULL_MOVE) << c.position << " " << c.move;
        uint32_t undo = makeMove(p, m);
        // "-" stands for no square, which is stored as 0.
        uint32_t expected = c.epSquare[0] == '-' ? 0u : (uint32_t)sq(c.epSquare);
        EXPECT_EQ(p.epSquare, expected) << c.position << " " << c.move;
        // The incrementally kept key must equal a key computed afresh from the made position.
        EXPECT_EQ(p.hashKey, computeHashKey(p)) << c.position << " " << c.move;
        unmakeMove(p, m, undo);
        // Every case starts without an en-passant square, so unmake must leave 0.
        EXPECT_EQ(p.epSquare, 0u);
        EXPECT_EQ(p.hashKey, keyBefore);
    }
}

TEST(MakeMove, NullMoveKeepsTheEnPassantSquare) {
    static Position p, before;
    setUpTestPosition(p, "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2");
    before = p;
    uint32_t undo = makeMove(p, NULL_MOVE);
    EXPECT_EQ(undo, before.epSquare * 65536 + before.castling);
    EXPECT_EQ(p.epSquare, before.epSquare);
    EXPECT_EQ(p.sideToMove, BLACK);
    // A pass complements every bit of the key.
    EXPECT_EQ(p.hashKey, ~before.hashKey);
    EXPECT_EQ(p.plyCount, 1);
    EXPECT_EQ(p.moveHistory[0], NULL_MOVE);
    EXPECT_EQ(p.keyHistory[0], p.hashKey);
    unmakeMove(p, NULL_MOVE, undo);
    EXPECT_TRUE(samePosition(p, before));
}

TEST(MakeMove, CastlingBits) {
    static Position p;
    setUpTestPosition(p, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    makeMove(p, testMove(p, "e1g1"));
    // After white castles kingside, the kingside right is gone, the queenside right stays and the
    // castled bit is set; the rook has moved from h1 to f1.
    EXPECT_EQ(p.castling & (WHITE_CASTLED | WHITE_KINGSIDE | WHITE_QUEENSIDE), WHITE_CASTLED | WHITE_QUEENSIDE);
    EXPECT_EQ(p.board[sq("f1")], ROOK);
    EXPECT_EQ(p.kingSquare[WHITE], sq("g1"));
    // The a8 rook leaving its corner clears black's queenside right only.
    makeMove(p, testMove(p, "a8b8"));
    EXPECT_EQ(p.castling & (BLACK_KINGSIDE | BLACK_QUEENSIDE), (uint32_t)BLACK_KINGSIDE);
    // Put the king and rook back by hand: the has-castled bit alone forbids.
    makeMove(p, testMove(p, "g1h1"));
    makeMove(p, testMove(p, "b8a8"));
    EXPECT_EQ(testMove(p, "e1c1"), NULL_MOVE);

    struct RightsCase {
        const char* position;
        const char* move;
        uint32_t castling;
    };
    // Each expected value is the castling word after the move. A rook leaving its corner loses one
    // right, and a rook taken on its corner loses another, so a1a8 and h8h1 lose one right per
    // side. A king move loses both of its side's rights, castling also sets the castled bit, and a
    // queen leaving h1 keeps the rights as the position gave them.
    const RightsCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", 15u & ~4u},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", 15u & ~8u & ~2u},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", 15u & ~4u & ~1u},
        {"r3k2r/8/8/8/8/8/8/R3K2Q w Qkq - 0 1", "h1h5", 15u & ~4u},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", 3u},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", (15u & ~1u) | 16u},
    };
    for (const RightsCase& c : cases) {
        setUpTestPosition(p, c.position);
        Move m = testMove(p, c.move);
        ASSERT_NE(m, NULL_MOVE) << c.move;
        makeMove(p, m);
        EXPECT_EQ(p.castling, c.castling) << c.position << " " << c.move;
    }
}

TEST(MakeMove, AttackThroughAShield) {
    static Position p;
    // The black rook on a4 sees d4, but the white knight there shields the white king on h4.
    setUpTestPosition(p, "4k3/8/8/8/r2N3K/8/8/8 w - - 0 1");
    EXPECT_FALSE(isAttackedByBlack(p, sq("h4")));
    EXPECT_TRUE(isAttackedByBlack(p, sq("d4")));
    // The pinned knight's move is not legal; made anyway, it opens the line.
    EXPECT_EQ(testMove(p, "d4e6"), NULL_MOVE);
    // testMove refuses the pinned move, so the word is built directly, with captured code 0.
    Move unpin = makeMoveWord(sq("d4"), sq("e6"), 0);
    uint32_t undo = makeMove(p, unpin);
    EXPECT_TRUE(isAttackedByBlack(p, sq("h4")));
    EXPECT_TRUE(whiteInCheck(p));
    unmakeMove(p, unpin, undo);
    EXPECT_FALSE(whiteInCheck(p));
    // Each result is a single bit: only the rook attacks d4 for black, and only the knight attacks
    // e6 for either colour.
    EXPECT_EQ(attackersOf(p, sq("d4"), BLACK), bitMask[sq("a4")]);
    EXPECT_EQ(attackersOfBoth(p, sq("e6")), bitMask[sq("d4")]);
}

// Both colours' attackers at once are each colour's together, on every
// square: pawns of both sides, x-rays behind queens, kings side by side.
TEST(MakeMove, AttackersOfBothAreTheUnionOfEachColour) {
    const char* const positions[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
        "2r3k1/1q3pp1/p2b3p/1p1Pp3/4Q3/1B2R2P/PP3PP1/3R2K1 w - - 0 1",
        "8/8/3kK3/8/2Q1q3/8/1b4B1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    };
    static Position p;
    for (const char* fen : positions) {
        setUpTestPosition(p, fen);
        // Every square of every position is checked, empty squares included.
        for (int s = 0; s < 64; s++)
            EXPECT_EQ(attackersOfBoth(p, s), attackersOf(p, s, WHITE) | attackersOf(p, s, BLACK)) << fen << " " << s;
    }
}

// A line with castling, en passant and a promotion, made in full and with
// each lighter make.
const char* const lightLineStart = "r3k2r/6P1/8/8/5p2/8/4P3/R3K2R w KQkq - 0 1";
// White castles short, black castles long, e2e4 passes the black pawn on f4 and sets e3, f4e3
// takes en passant, g7h8q takes the h8 rook and promotes, and the rook on d8 takes back on h8.
const char* const lightLine[] = {"e1g1", "e8c8", "e2e4", "f4e3", "g7h8q", "d8h8"};

TEST(MakeMove, LighterMakesKeepTheirShare) {
    static Position full, display, onBoard, book;
    setUpTestPosition(full, lightLineStart);
    // All four positions start from the same position and receive the same moves.
    display = onBoard = book = full;
    for (const char* text : lightLine) {
        Move m = testMove(full, text);
        ASSERT_NE(m, NULL_MOVE) << text;
        // The display make must leave the key and the total material exactly as they were captured
        // here.
        uint64_t keyBefore = display.hashKey;
        int32_t materialBefore = display.material[WHITE] + display.material[BLACK];
        makeMove(full, m);
        ASSERT_TRUE(makeMoveForDisplay(display, m));
        ASSERT_TRUE(makeMoveOnBoard(onBoard, m));
        makeMoveForBook(book, m);

        EXPECT_EQ(display.hashKey, keyBefore);
        EXPECT_EQ(display.material[WHITE] + display.material[BLACK], materialBefore);
        for (const Position* q : {&display, &onBoard, &book}) {
            EXPECT_EQ(memcmp(q->board, full.board, 64), 0) << text;
            EXPECT_EQ(q->castling, full.castling) << text;
            EXPECT_EQ(q->epSquare, full.epSquare) << text;
            EXPECT_EQ(q->sideToMove, full.sideToMove) << text;
        }
        EXPECT_EQ(display.occupied, full.occupied);
        EXPECT_EQ(display.occupiedDiagA8H1, full.occupiedDiagA8H1);
        EXPECT_EQ(display.kingSquare[BLACK], full.kingSquare[BLACK]);
        EXPECT_EQ(display.plyCount, full.plyCount);
        EXPECT_EQ(onBoard.hashKey, full.hashKey) << text;
        EXPECT_EQ(onBoard.plyCount, full.plyCount);
        // The board replay records the full make's key in its history.
        EXPECT_EQ(onBoard.keyHistory[onBoard.plyCount - 1], full.hashKey);
        EXPECT_EQ(book.hashKey, full.hashKey) << text;
        // The book make never advances the ply count.
        EXPECT_EQ(book.plyCount, 0);
    }
    // Six plies from move 1 end at move 4, and the last ply is a capture, so the halfmove clock is
    // 0.
    EXPECT_EQ(book.fullmoveNumber, 4);
    EXPECT_EQ(book.halfmoveClock, 0);

    // The replayed board is rebuilt into the full position.
    rebuildFromBoard(onBoard);
    EXPECT_TRUE(samePosition(onBoard, full));
}

bool sameBitboards(const Position& a, const Position& b) {
    // Compares the raw bytes of every field laid out before hashKey in Position; the tests use it
    // to compare the bitboards.
    return memcmp(&a, &b, offsetof(Position, hashKey)) == 0;
}

bool isCastling(const Position& p, Move m) {
    int from = moveFrom(m), to = moveTo(m);
    // A king leaving e1 (4) or e8 (60) by two files; the board must be read before the move is
    // made.
    return (p.board[from] & 63) == KING && (from == 4 || from == 60) && (to == from + 2 || to == from - 2);
}

// Each lighter make against the full make of the same move: the fields it
// keeps must equal the full make's, the fields it leaves alone must equal
// the position before the move. The board replay keeps the bitboards and
// king square only as far as the castling routines move them.
TEST(MakeMove, LighterMakesLeaveTheRestAlone) {
    struct Case {
        const char* position;
        const char* move;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 9", "e1d2"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9", "e8c8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9", "e8f7"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 9", "h8h1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 9", "e5d6"},
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 3 9", "e2e4"},
        {"r3k3/1P6/8/8/8/8/8/4K3 w q - 3 9", "b7a8n"},
        {"4k3/8/8/8/8/8/p7/1N2K3 b - - 3 9", "a2b1q"},
    };
    static Position before, full, display, onBoard, book;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.move);
        setUpTestPosition(before, c.position);
        Move m = testMove(before, c.move);
        ASSERT_NE(m, NULL_MOVE);
        // Decided on the position before the move, while the king still stands on its from-square.
        bool castling = isCastling(before, m);
        full = display = onBoard = book = before;
        makeMove(full, m);
        ASSERT_TRUE(makeMoveForDisplay(display, m));
        ASSERT_TRUE(makeMoveOnBoard(onBoard, m));
        makeMoveForBook(book, m);

        for (const Position* q : {&display, &onBoard, &book}) {
            EXPECT_EQ(memcmp(q->board, full.board, 64), 0);
            EXPECT_EQ(q->castling, full.castling);
            EXPECT_EQ(q->epSquare, full.epSquare);
            EXPECT_EQ(q->sideToMove, full.sideToMove);
            // None of the three lighter makes changes reversiblePlies.
            EXPECT_EQ(q->reversiblePlies, before.reversiblePlies);
        }

        EXPECT_TRUE(sameBitboards(display, full));
        EXPECT_EQ(display.pieceCount[WHITE], full.pieceCount[WHITE]);
        EXPECT_EQ(display.pieceCount[BLACK], full.pieceCount[BLACK]);
        EXPECT_EQ(display.kingSquare[before.sideToMove], full.kingSquare[before.sideToMove]);
        // The display make advances the ply count but writes neither history slot at the old ply
        // count, and it keeps the key, the material and the clocks.
        EXPECT_EQ(display.plyCount, before.plyCount + 1);
        EXPECT_EQ(display.hashKey, before.hashKey);
        EXPECT_EQ(display.material[WHITE], before.material[WHITE]);
        EXPECT_EQ(display.material[BLACK], before.material[BLACK]);
        EXPECT_EQ(display.keyHistory[before.plyCount], before.keyHistory[before.plyCount]);
        EXPECT_EQ(display.moveHistory[before.plyCount], before.moveHistory[before.plyCount]);
        EXPECT_EQ(display.halfmoveClock, before.halfmoveClock);
        EXPECT_EQ(display.fullmoveNumber, before.fullmoveNumber);

        // The board replay matches the full make's bitboards and king square only for a castling;
        // for any other move they stay as they were before.
        EXPECT_TRUE(sameBitboards(onBoard, castling ? full : before));
        EXPECT_EQ(onBoard.pieceCount[WHITE], before.pieceCount[WHITE]);
        EXPECT_EQ(onBoard.pieceCount[BLACK], before.pieceCount[BLACK]);
        EXPECT_EQ(onBoard.kingSquare[before.sideToMove], (castling ? full : before).kingSquare[before.sideToMove]);
        EXPECT_EQ(onBoard.hashKey, full.hashKey);
        EXPECT_EQ(onBoard.material[WHITE], before.material[WHITE]);
        EXPECT_EQ(onBoard.material[BLACK], before.material[BLACK]);
        EXPECT_EQ(onBoard.plyCount, full.plyCount);
        EXPECT_EQ(onBoard.keyHistory[before.plyCount], full.hashKey);
        EXPECT_EQ(onBoard.moveHistory[before.plyCount], m);
        EXPECT_EQ(onBoard.halfmoveClock, before.halfmoveClock);
        EXPECT_EQ(onBoard.fullmoveNumber, before.fullmoveNumber);

        // The book make changes nothing but the board, rights, en-passant square, side to move,
        // key and clocks.
        EXPECT_TRUE(sameBitboards(book, before));
        EXPECT_EQ(book.pieceCount[WHITE], before.pieceCount[WHITE]);
        EXPECT_EQ(book.pieceCount[BLACK], before.pieceCount[BLACK]);
        EXPECT_EQ(book.kingSquare[WHITE], before.kingSquare[WHITE]);
        EXPECT_EQ(book.kingSquare[BLACK], before.kingSquare[BLACK]);
        EXPECT_EQ(book.hashKey, full.hashKey);
        EXPECT_EQ(book.material[WHITE], before.material[WHITE]);
        EXPECT_EQ(book.material[BLACK], before.material[BLACK]);
        EXPECT_EQ(book.plyCount, before.plyCount);
        EXPECT_EQ(book.keyHistory[before.plyCount], before.keyHistory[before.plyCount]);
        EXPECT_EQ(book.moveHistory[before.plyCount], before.moveHistory[before.plyCount]);
        // The book keeps the clocks as a game move does.
        static Position game;
        // The game copy starts from the same position; its clocks after playGameMove are the
        // reference for the book's clocks.
        game = before;
        ASSERT_TRUE(playGameMove(game, m, 0));
        EXPECT_EQ(book.halfmoveClock, game.halfmoveClock);
        EXPECT_EQ(book.fullmoveNumber, game.fullmoveNumber);
    }
}

// A pass on the replayed board is a pass: side and key turn, the board and
// the en-passant square stay, and the record gets the null move.
TEST(MakeMove, BoardReplayOfAPass) {
    static Position p, before;
    setUpTestPosition(p, "4k2r/8/8/3pP3/8/8/8/4K3 w k d6 0 2");
    before = p;
    ASSERT_TRUE(makeMoveOnBoard(p, NULL_MOVE));
    EXPECT_EQ(memcmp(p.board, before.board, 64), 0);
    EXPECT_EQ(p.epSquare, before.epSquare);
    EXPECT_EQ(p.castling, before.castling);
    EXPECT_EQ(p.sideToMove, BLACK);
    // As with makeMove's pass, the key is complemented.
    EXPECT_EQ(p.hashKey, ~before.hashKey);
    EXPECT_EQ(p.plyCount, 1);
    EXPECT_EQ(p.moveHistory[0], NULL_MOVE);
    EXPECT_EQ(p.keyHistory[0], p.hashKey);
}

TEST(MakeMove, DisplayNullMoveRecordsTheUnchangedKey) {
    static Position p;
    setUpPosition(p, true);
    uint64_t key = p.hashKey;
    ASSERT_TRUE(makeMoveForDisplay(p, NULL_MOVE));
    // Unlike makeMove's pass, the display make leaves the key as it stands and records it
    // unchanged.
    EXPECT_EQ(p.hashKey, key);
    EXPECT_EQ(p.keyHistory[0], key);
    EXPECT_EQ(p.moveHistory[0], NULL_MOVE);
    EXPECT_EQ(p.sideToMove, BLACK);
    EXPECT_EQ(p.plyCount, 1);
}

TEST(MakeMove, LighterMakesRefuseAFullHistory) {
    static Position p;
    setUpPosition(p, true);
    Move e4 = testMove(p, "e2e4");
    // At MAX_GAME_PLIES the board replay refuses the move and leaves the board unchanged, while
    // the display make still accepts it.
    p.plyCount = MAX_GAME_PLIES;
    EXPECT_FALSE(makeMoveOnBoard(p, e4));
    EXPECT_EQ(p.board[sq("e2")], PAWN);
    EXPECT_TRUE(makeMoveForDisplay(p, e4));
    Move e5 = testMove(p, "e7e5");
    // At HISTORY_SIZE the display make refuses moves and passes alike and leaves plyCount
    // unchanged.
    p.plyCount = HISTORY_SIZE;
    EXPECT_FALSE(makeMoveForDisplay(p, e5));
    EXPECT_FALSE(makeMoveForDisplay(p, NULL_MOVE));
    EXPECT_EQ(p.plyCount, HISTORY_SIZE);
}

}  // namespace
