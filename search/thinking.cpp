#include "search/thinking.h"

void (*thinkingHandler)(int score, bool parenthesised) = nullptr;

void thinkingOutput(int score, bool parenthesised) {
    if (thinkingHandler) thinkingHandler(score, parenthesised);
}
