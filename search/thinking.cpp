#include "search/thinking.h"

void (*thinkingHandler)(const SearchContext& ctx, int score, bool parenthesised) = nullptr;

void thinkingOutput(const SearchContext& ctx, int score, bool parenthesised) {
    if (thinkingHandler && !ctx.holdRootThinking) thinkingHandler(ctx, score, parenthesised);
}
