/*
 * Turns a short algebraic move token into a move word for one side of a position, reporting
 * through reportError whatever it cannot read and going on where it can. sanToMove copies and
 * trims the token, handles castling, finds the target square, and hands the text to pawnMove when
 * it opens with a file letter, else to pieceMove. pieceMove reads disambiguation hints from the
 * token's length and asks the per-piece finders, which scan the board from a1 upward, test the
 * line with pathClear and consult the caller's legal list. Squares are numbered rank times eight
 * plus file, a1 being 0 and h8 63.
 */
#include "notation/sanreader.h"

#include <cstdlib>
#include <cstring>

#include "engine/report.h"
#include "engine/movegen.h"

namespace {

bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool isRankDigit(char c) { return c >= '1' && c <= '8'; }
bool onBoard(int sq) { return sq >= 0 && sq < 64; }
// Any side other than BLACK counts as white and gets no colour bit.
int colourBit(int side) { return side == BLACK ? BLACK_BIT : 0; }
// Empty squares belong to neither side; a piece is the side's own when its colour bit agrees with
// whether side is BLACK.
bool isOwnPiece(int code, int side) { return code != EMPTY && ((code & BLACK_BIT) != 0) == (side == BLACK); }

// A negative hint accepts every file or rank; the file is sq & 7 and the rank sq >> 3.
bool matchesHints(int sq, int fileHint, int rankHint) {
    return (fileHint < 0 || (sq & 7) == fileHint) && (rankHint < 0 || (sq >> 3) == rankHint);
}

// The probe is built with no captured piece; the move counts as listed when findMove returns an
// index below legal.count.
bool isLegal(int from, int to, const MoveList& legal) {
    return findMove(legal, 0, makeMoveWord(from, to, 0)) < legal.count;
}

bool sameRankOrFile(int a, int b) { return (a & 7) == (b & 7) || (a >> 3) == (b >> 3); }
// Equal file and rank distances: c1 (2) and g5 (38) differ by four in both.
bool sameDiagonal(int a, int b) {
    return std::abs((a & 7) - (b & 7)) == std::abs((a >> 3) - (b >> 3));
}

// Checks only that king and rook stand on their starting squares, e.g. white queenside: king on 4
// (e1), rook on 0 (a1), king to 2 (c1). Whether castling is still allowed is left to the caller's
// check against the legal moves.
Move castlingMove(const Position& p, int side, bool queenSide) {
    const int king = side == BLACK ? Sq::e8 : Sq::e1;
    const int rook = king + (queenSide ? -4 : 3);
    const int to = king + (queenSide ? -2 : 2);
    if (p.board[king] != (KING | colourBit(side)) || p.board[rook] != (ROOK | colourBit(side))) {
        static const char* const reports[2][2] = {{"Input: white O-O", "Input: white O-O-O"},
                                                  {"Input: black O-O", "Input: black O-O-O"}};
        reportError(reports[side == BLACK][queenSide]);
        return SAN_NO_MOVE;
    }
    return makeMoveWord(king, to, 0);
}

// Reads a pawn token that ends in its target: two characters for a push, four (file, x, square)
// for a capture. text is cut in place when a promotion suffix is removed, and len shrinks with it.
Move pawnMove(const Position& p, int side, char* text, int len, int to) {
    const int cb = colourBit(side);
    const int forward = side == BLACK ? -8 : 8;
    bool impossible = false;

    int promotion = 0;
    char last = text[len - 1];
    // Any trailing letter is taken as a promotion piece in either case: "e8=Q" and "e8q" both
    // leave "e8" and a queen of the side's colour.
    if ((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z')) {
        switch (last & ~32) {
            case 'Q': promotion = QUEEN | cb; break;
            case 'R': promotion = ROOK | cb; break;
            case 'B': promotion = BISHOP | cb; break;
            case 'N': promotion = KNIGHT | cb; break;
            default:
                reportError("promotion not understood");
                impossible = true;
        }
        text[--len] = 0;
        if (len > 0 && text[len - 1] == '=') text[--len] = 0;
    }

    if (len == 2) {
        // A push: the pawn stands one or two squares behind on the same file.
        const int target = (text[0] - 'a') + (to & 56);
        const int pawn = PAWN | cb;
        int from = -1;
        // One square behind is tried before two, so the nearer pawn is taken.
        if (onBoard(target - forward) && p.board[target - forward] == pawn) from = target - forward;
        else if (onBoard(target - 2 * forward) && p.board[target - 2 * forward] == pawn) from = target - 2 * forward;
        if (from < 0) {
            reportError("Input: illegal pawn move");
            reportError("Input: problem with pawn move");
            return SAN_NO_MOVE;
        }
        // An occupied target, or a promotion letter already reported, gives no move without a
        // further report.
        if (p.board[target] != EMPTY || impossible) return SAN_NO_MOVE;
        // The push is built directly as from * 64 + target, with the promotion piece from bit 20
        // and no captured piece.
        return (Move)(from * 64 + target) | ((Move)promotion << 20);
    }

    if (len == 4) {
        // White exd5: to is 35, forward / 8 is 1, so fromRank is 3 and the pawn comes from 3 * 8 +
        // 4 = 28 (e4); for black fromRank is one rank higher.
        const int fromFile = text[0] - 'a';
        const bool neighbourFile = std::abs(fromFile - (to & 7)) == 1;
        if (text[1] != 'x' || !neighbourFile) {
            reportError("Input: pawn capture move");
            if (!neighbourFile) impossible = true;
        }
        // A capture onto the side's own first rank has no square behind it;
        // the reports go on as for any capture and no move is returned.
        const int fromRank = (to >> 3) - forward / 8;
        if (fromRank < 0 || fromRank > 7) impossible = true;
        int captured = p.board[to];
        Move flag = 0;
        // An empty target on the sixth rank for white (index 5) or the third for black (index 2)
        // is read as en passant: the pawn taken stands beside the capturing one, e.g. white exd6
        // takes on d5 (35).
        if (captured == EMPTY && (to >> 3) == (side == BLACK ? 2 : 5)) {
            captured = p.board[fromRank * 8 + (to & 7)];
            flag = EN_PASSANT_FLAG;
            if (captured != EMPTY && (captured & 63) != PAWN) {
                reportError("Input: illegal pawn move");
                impossible = true;
            }
        }
        // Also catches an empty target that was not read as en passant.
        if (captured == EMPTY || isOwnPiece(captured, side)) {
            reportError("Input: piece captured by pawn");
            impossible = true;
        }
        if (impossible) return SAN_NO_MOVE;
        return makeMoveWord(fromRank * 8 + fromFile, to, captured) | ((Move)promotion << 20) | flag;
    }

    reportError("Input: problem with pawn move");
    return SAN_NO_MOVE;
}

// Hints by length: 3 none (Nf3); 4 one hint or an x (Nbd2, N1f3, Nxf3); 5 both hints (Ng1f3) or
// one with x (Nbxd2); 6 both with x (Ng1xf3). Other lengths give no move.
Move pieceMove(const Position& p, int side, const char* text, int len, int to, const MoveList& legal) {
    if (len < 3 || len > 6) {
        reportError("Input: not yet implemented");
        return SAN_NO_MOVE;
    }
    int fileHint = -1, rankHint = -1;
    if (len == 4) {
        if (isFileLetter(text[1])) fileHint = text[1] - 'a';
        else if (isRankDigit(text[1])) rankHint = text[1] - '1';
        else if (text[1] != 'x') reportError("Input: code of length 4 not understood");
    } else if (len == 5) {
        if (isFileLetter(text[1]) && isRankDigit(text[2])) {
            fileHint = text[1] - 'a';
            rankHint = text[2] - '1';
        } else {
            // A missing "x" is reported and the hint still read (Nf-d2).
            if (text[2] != 'x') reportError("Input: capt code length > 4 not understood");
            if (isFileLetter(text[1])) fileHint = text[1] - 'a';
            else if (isRankDigit(text[1])) rankHint = text[1] - '1';
            else reportError("Input, x in 3rd pos.");
        }
    } else if (len == 6) {
        if (text[3] == 'x') {
            // Hints that are no file or rank match no square.
            fileHint = isFileLetter(text[1]) ? text[1] - 'a' : 8;
            rankHint = isRankDigit(text[2]) ? text[2] - '1' : 8;
        } else {
            reportError("Input: capt code length > 4 not understood");
        }
    }

    int from = -1;
    switch (text[0]) {
        // The king is taken without the legal list: an adjacent target, or two files along its
        // rank from e1 or e8, which accepts castling written as a king move such as Kg1.
        case 'K': {
            const int king = p.kingSquare[side];
            if (onBoard(king) && p.board[king] == (KING | colourBit(side))) {
                const int df = std::abs((king & 7) - (to & 7)), dr = std::abs((king >> 3) - (to >> 3));
                const bool castling = (king == Sq::e1 || king == Sq::e8) && dr == 0 && df == 2;
                if (df <= 1 && dr <= 1) from = king;
                else if (castling) from = king;
            }
            break;
        }
        case 'Q': from = findQueen(p, side, to, fileHint, rankHint, legal); break;
        case 'R': from = findRook(p, side, to, fileHint, rankHint, legal); break;
        case 'B': from = findBishop(p, side, to, fileHint, rankHint, legal); break;
        case 'N': from = findKnight(p, side, to, fileHint, rankHint, legal); break;
        // A letter other than K, Q, R, B or N leaves from at -1, so the move is reported unknown
        // below.
        default: reportError("Input: first character");
    }
    const int captured = p.board[to];
    // A bishop or queen found only by geometry passes here even when its move is not legal; a
    // capture of an own piece never does.
    if (from < 0 || isOwnPiece(captured, side)) {
        reportError("Input: unknown move");
        return SAN_NO_MOVE;
    }
    return makeMoveWord(from, to, captured);
}

}  // namespace

// Bisects the line: its middle square must be empty, then each half is checked the same way. a1
// (0) to h1 (7): middle file (0 + 7) / 2 = 3 gives d1. h1 (7) to a8 (56): file 3, rank 0 + 7 * (3
// - 7) / (0 - 7) = 4, so d5 (35).
bool pathClear(const uint8_t* board, int a, int b) {
    if (a == b) return true;
    const int fa = a & 7, ra = a >> 3, fb = b & 7, rb = b >> 3;
    int middle;
    if (fa != fb) {
        const int mf = (fa + fb) / 2;
        middle = (ra + (rb - ra) * (mf - fa) / (fb - fa)) * 8 + mf;
    } else {
        middle = ((ra + rb) / 2) * 8 + fa;
    }
    // Neighbours have nothing between them: the middle rounds onto an end, e.g. a1 and b1 give
    // middle 0.
    if (middle == a || middle == b) return true;
    if (board[middle] != EMPTY) return false;
    return pathClear(board, a, middle) && pathClear(board, middle, b);
}

int findRook(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal) {
    const int rook = ROOK | colourBit(side);
    for (int sq = 0; sq < 64; ++sq)
        if (sq != to && p.board[sq] == rook && sameRankOrFile(sq, to) && matchesHints(sq, fileHint, rankHint) &&
            pathClear(p.board, sq, to) && isLegal(sq, to, legal))
            return sq;
    return -1;
}

int findKnight(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal) {
    const int knight = KNIGHT | colourBit(side);
    for (int sq = 0; sq < 64; ++sq) {
        if (p.board[sq] != knight || !matchesHints(sq, fileHint, rankHint)) continue;
        // Knights need no path check, only file and rank distances of one and two in either order.
        const int df = std::abs((sq & 7) - (to & 7)), dr = std::abs((sq >> 3) - (to >> 3));
        if (((df == 1 && dr == 2) || (df == 2 && dr == 1)) && isLegal(sq, to, legal)) return sq;
    }
    return -1;
}

int findBishop(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal) {
    const int bishop = BISHOP | colourBit(side);
    // first keeps the lowest bishop that fits by geometry but whose move is not listed; it is
    // returned only when no bishop's move is legal.
    int first = -1;
    for (int sq = 0; sq < 64; ++sq)
        if (sq != to && p.board[sq] == bishop && sameDiagonal(sq, to) && matchesHints(sq, fileHint, rankHint) &&
            pathClear(p.board, sq, to)) {
            if (isLegal(sq, to, legal)) return sq;
            if (first < 0) first = sq;
        }
    return first;
}

int findQueen(const Position& p, int side, int to, int fileHint, int rankHint, const MoveList& legal) {
    const int queen = QUEEN | colourBit(side);
    // Queens are tried on lines and diagonals alike, with the same fallback as bishops.
    int first = -1;
    for (int sq = 0; sq < 64; ++sq)
        if (sq != to && p.board[sq] == queen && (sameRankOrFile(sq, to) || sameDiagonal(sq, to)) &&
            matchesHints(sq, fileHint, rankHint) && pathClear(p.board, sq, to)) {
            if (isLegal(sq, to, legal)) return sq;
            if (first < 0) first = sq;
        }
    return first;
}

Move sanToMove(const Position& p, int side, const char* token, const MoveList& legal) {
    // strnlen reads at most SAN_TOKEN_MAX + 1 bytes, so a long token is measured no further than
    // one byte past the limit.
    const size_t length = strnlen(token, SAN_TOKEN_MAX + 1);
    if (length > (size_t)SAN_TOKEN_MAX) {
        reportError("Input: move text too long");
        return SAN_NO_MOVE;
    }
    // A local copy, because pawnMove cuts promotion suffixes in place and the caller's token stays
    // as given.
    char text[SAN_TOKEN_MAX + 1];
    memcpy(text, token, length);
    text[length] = 0;
    int len = (int)length;
    // One check or mate sign is cut: "Qh5+" becomes "Qh5".
    if (len > 0 && (text[len - 1] == '+' || text[len - 1] == '#')) text[--len] = 0;
    side = side == BLACK ? BLACK : WHITE;

    // Castling with the letter O, or with zeros as many files write it.
    if (strcmp(text, "O-O-O") == 0 || strcmp(text, "0-0-0") == 0) return castlingMove(p, side, true);
    if (strcmp(text, "O-O") == 0 || strcmp(text, "0-0") == 0) return castlingMove(p, side, false);

    int to = -1;
    // The target is the rightmost letter-digit pair, so hints before it are passed over: "Nbd7"
    // gives d7, 6 * 8 + 3 = 51; "e8=Q" gives e8 (60) after positions 2 and 1 fail.
    for (int i = len - 2; i >= 0 && to < 0; --i)
        if (isFileLetter(text[i]) && isRankDigit(text[i + 1])) to = (text[i + 1] - '1') * 8 + (text[i] - 'a');
    // A token with no square, such as a result or a stray word, gives no move and no report.
    if (to < 0) return SAN_NO_MOVE;

    const bool occupied = p.board[to] != EMPTY;
    const bool hasX = strchr(text, 'x') != nullptr;
    // A mismatch between the target being occupied and an x in the token is reported, except an
    // empty third-rank square with a white pawn above it or an empty sixth-rank square with a
    // black pawn below it, the shape of en passant. It is only a report; the move is still read.
    if (occupied != hasX) {
        const bool enPassantShape = hasX && !occupied &&
                                    (((to >> 3) == 2 && p.board[to + 8] == PAWN) ||
                                     ((to >> 3) == 5 && p.board[to - 8] == (PAWN | BLACK_BIT)));
        if (!enPassantShape) reportError("Input: capture confusion");
    }

    // A leading file letter means a pawn, so piece letters must be upper case; "bxc3" is a pawn
    // capture.
    if (isFileLetter(text[0])) return pawnMove(p, side, text, len, to);
    return pieceMove(p, side, text, len, to, legal);
}
