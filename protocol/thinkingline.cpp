#include "protocol/thinkingline.h"

#include <cstdio>
#include <cstring>

#include "notation/movetext.h"
#include "platform/platform.h"
#include "search/search.h"

int thinkingDepth = 0;
Move thinkingMove = 0;

void formatVariation(char* buffer, const Move* moves, int count) {
    size_t length = 0;
    buffer[0] = '\0';
    for (int i = 0; i < count && length < (size_t)PV_TEXT_STOP; i++) {
        char text[MOVE_TEXT_SIZE];
        moveToText(text, moves[i]);
        size_t add = strlen(text);
        if (length + add + 2 > (size_t)THINKING_BUFFER_SIZE) break;
        memcpy(buffer + length, text, add);
        length += add;
        if (buffer[length - 1] != ' ') buffer[length++] = ' ';
        buffer[length] = '\0';
    }
}

void winboardThinking(const SearchContext& ctx, int score, bool parenthesised) {
    int length = ctx.pvLength[0];
    if (length < 0) length = 0;
    if (length > PV_PLIES) length = PV_PLIES;
    char variation[THINKING_BUFFER_SIZE];
    formatVariation(variation, ctx.pv[0], length);
    printf("%2d %7d %5d %8lld ", ctx.iterationDepth / 8, score, (int)((tickCount() - ctx.limits.searchStart) / 10), ctx.nodeCount);
    if (parenthesised) printf("(%s)\n", variation);
    else printf("%s\n", variation);
    fflush(stdout);
    thinkingDepth = ctx.iterationDepth / 8;
    thinkingMove = length > 0 ? ctx.pv[0][0] : 0;
    for (int i = 2; i < length; i++) {
        if (ctx.pv[0][i] == ctx.pv[0][i - 2]) {
            char text[MOVE_TEXT_SIZE];
            moveToText(text, ctx.pv[0][i]);
            printf("Probably invalid pv move: %s\n", text);
            fflush(stdout);
            break;
        }
    }
}
