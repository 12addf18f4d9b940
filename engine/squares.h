// Square numbers by name (a1 = 0, b1 = 1, ..., h8 = 63) and the file and
// rank of a square, for every layer's fixed squares.
#pragma once
#include <cstdint>

namespace Sq {
enum : int {
    a1, b1, c1, d1, e1, f1, g1, h1,
    a2, b2, c2, d2, e2, f2, g2, h2,
    a3, b3, c3, d3, e3, f3, g3, h3,
    a4, b4, c4, d4, e4, f4, g4, h4,
    a5, b5, c5, d5, e5, f5, g5, h5,
    a6, b6, c6, d6, e6, f6, g6, h6,
    a7, b7, c7, d7, e7, f7, g7, h7,
    a8, b8, c8, d8, e8, f8, g8, h8
};
}

inline constexpr uint64_t squareBit(int s) { return uint64_t(1) << s; }
inline constexpr int fileOf(int s) { return s & 7; }
inline constexpr int rankOf(int s) { return s >> 3; }
