// The 32-bit move word and the move list that the generators append to.
#pragma once
#include <cstdint>
#include "engine/position.h"

// to bits 0-5, from 6-11, captured code 12-19, promotion code 20-27,
// en-passant flag bit 28.
constexpr Move NULL_MOVE = 4095;
constexpr Move EN_PASSANT_FLAG = 1u << 28;

inline int moveTo(Move m) { return m & 63; }
inline int moveFrom(Move m) { return (m >> 6) & 63; }
inline int moveCaptured(Move m) { return (m >> 12) & 255; }
inline int movePromotion(Move m) { return (m >> 20) & 255; }
inline bool moveIsEnPassant(Move m) { return (m & EN_PASSANT_FLAG) != 0; }
inline Move makeMoveWord(int from, int to, int captured) {
    return (Move)(captured * 4096 + from * 64 + to);
}

// The most moves one generator call can append, whatever the placement:
// at most 32 x 32 from-to pairs, three extra words for each of at most
// 8 x 3 promoting pawn steps, and two castlings.
constexpr int MAX_MOVES_PER_CALL = 32 * 32 + 8 * 3 * 3 + 2;

struct MoveListEntry {
    Move move;
    int32_t score;
};

// The moves of one node or one caller, kept where the caller keeps its
// other locals: no list outlives the call that generated it. It holds one
// generator call's moves; a call on a list without room for all the moves
// it might append appends nothing.
struct MoveList {
    MoveListEntry entries[MAX_MOVES_PER_CALL];
    int32_t count = 0;
};
