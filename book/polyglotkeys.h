// The Zobrist numbers of the Polyglot book format, from which its position
// keys are built.
#pragma once
#include <cstdint>

constexpr int POLYGLOT_RANDOM_COUNT = 781;
constexpr int POLYGLOT_CASTLE_OFFSET = 768;
constexpr int POLYGLOT_EN_PASSANT_OFFSET = 772;
constexpr int POLYGLOT_TURN_OFFSET = 780;

extern const uint64_t polyglotRandom[POLYGLOT_RANDOM_COUNT];
