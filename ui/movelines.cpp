/*
 * Writes the game and the search's variations as SAN text. buildMoveLines replays the game record
 * on a static copy of the start position, writing each ply's text from the position before it and
 * then playing it, and stores move pairs in the shared moveLines array. variationText does the
 * same for a variation on a static copy of the display position. Each call overwrites those
 * copies.
 */
#include "ui/movelines.h"

#include <cstdio>
#include <cstring>

#include "engine/makemove.h"
#include "engine/move.h"
#include "notation/movetext.h"
#include "search/transposition.h"

char moveLines[MOVE_LINES][MOVE_LINE_SIZE];

// A score of at least this size is a mate the computer has seen.
constexpr int MATE_SHOWN = MATE_VALUE - 1;

static bool sideToMoveInCheck(const Position& p) {
    return p.sideToMove == WHITE ? whiteInCheck(p) : blackInCheck(p);
}

// The SAN text without the writer's padding, with a check mark.
static void sanWithMark(Position& p, Move m, bool lastPly, bool mate, char* out, int size) {
    char san[MOVE_TEXT_SIZE];
    // A no-move, as at a Black first ply, shows as four dots and is still played, so the replay
    // stays in step.
    if (m == NULL_MOVE) {
        snprintf(out, (size_t)size, "....");
        makeMoveForDisplay(p, m);
        return;
    }
    moveToSan(p, p.sideToMove, m, san);
    size_t n = strlen(san);
    while (n > 0 && san[n - 1] == ' ') san[--n] = '\0';
    makeMoveForDisplay(p, m);
    const char* mark = "";
    // After the move the opponent is to move; its check gives "+", or "#" only on the game's last
    // ply when mate is known.
    if (sideToMoveInCheck(p)) mark = lastPly && mate ? "#" : "+";
    snprintf(out, (size_t)size, "%s%s", san, mark);
}

void buildMoveLines(const Position& start, const Position& game, bool mateReported,
                    int lastComputerScore) {
    static Position replay;
    replay = start;
    int length = game.plyCount;
    // Only the last pairs are rewritten: 57 plies give 2 * 28 - 40 = 16, so lines from pair 9 on
    // change and earlier ones keep their text.
    int firstWritten = 2 * (length / 2) - 2 * MOVE_PAIRS_REWRITTEN;
    if (firstWritten < 0) firstWritten = 0;
    bool mate = mateReported || lastComputerScore >= MATE_SHOWN || lastComputerScore <= -MATE_SHOWN;
    // The moves the start position already holds (a black first move).
    for (int k = 0; k < start.plyCount && k < length; k++) {
        if (k % 2 == 0 && k / 2 < MOVE_LINES) snprintf(moveLines[k / 2], MOVE_LINE_SIZE, "%2d. ....", k / 2 + 1);
    }
    // Every ply is replayed even when it is not written, since the text of later plies needs the
    // positions before them.
    for (int k = start.plyCount; k < length; k++) {
        char text[MOVE_TEXT_SIZE + 2];
        sanWithMark(replay, game.moveHistory[k], k == length - 1, mate, text, sizeof text);
        if (k < firstWritten || k / 2 >= MOVE_LINES) continue;
        char* line = moveLines[k / 2];
        char whole[2 * MOVE_LINE_SIZE];
        if (k % 2 == 0) snprintf(whole, sizeof whole, "%2d. %s", k / 2 + 1, text);
        else snprintf(whole, sizeof whole, "%s %s", line, text);
        // Cuts the pair to MOVE_LINE_SIZE - 1 characters, which a long pair with marks can reach.
        snprintf(line, MOVE_LINE_SIZE, "%.*s", MOVE_LINE_SIZE - 1, whole);
    }
}

int moveLineCount(int plies) {
    // Seven plies need four lines; never more than MOVE_LINES.
    int lines = (plies + 1) / 2;
    return lines > MOVE_LINES ? MOVE_LINES : lines;
}

void variationText(const Position& display, const Move* pv, int length, bool parenthesised,
                   char* out, int size) {
    static Position line;
    line = display;
    int used = snprintf(out, (size_t)size, "%s", parenthesised ? "(" : "");
    // Once snprintf has filled out, used reaches size and the loop ends.
    for (int i = 0; i < length && used < size; i++) {
        char san[MOVE_TEXT_SIZE];
        moveToSan(line, line.sideToMove, pv[i], san);
        size_t n = strlen(san);
        while (n > 0 && san[n - 1] == ' ') san[--n] = '\0';
        // A move that cannot be played ends the text before its SAN is added.
        if (!makeMoveForDisplay(line, pv[i])) break;
        used += snprintf(out + used, (size_t)(size - used), "%s%s ", san, sideToMoveInCheck(line) ? "+" : "");
    }
    if (parenthesised && used < size) snprintf(out + used, (size_t)(size - used), ")");
}

const char* gameResultText(GameResult result, int flagged) {
    // A fallen flag decides before the game's result.
    if (flagged == WHITE) return "0-1";
    if (flagged == BLACK) return "1-0";
    switch (result) {
    case WHITE_MATED: return "0-1";
    case BLACK_MATED: return "1-0";
    case STALEMATE:
    case REPETITION_DRAW:
    case MATERIAL_DRAW:
    case FIFTY_MOVE_DRAW:
    case DRAW_AGREED: return "1/2-1/2";
    default: return "";
    }
}
