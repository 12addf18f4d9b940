// The position's invariants, checked from scratch: what make, unmake and the
// placement operations keep in step must agree. Debug and sanitizer builds
// assert it at every evaluation and after makes and unmakes (a sample of
// them, see engine/makemove.cpp); release builds never call it there.
#pragma once
#include "engine/position.h"

// nullptr when the board array, the piece bitboards, the colour and
// occupancy sets, the three rotated boards, the piece counts, the king
// squares, the material sums, the key and the counters agree; otherwise a
// short description of the first disagreement found.
const char* positionFault(const Position& p);

inline bool positionIsConsistent(const Position& p) { return positionFault(p) == nullptr; }

// True in the builds that check (debug and sanitizer builds).
#ifdef NDEBUG
constexpr bool positionChecks = false;
#else
constexpr bool positionChecks = true;
#endif

// Reports the fault on standard error and aborts.
[[noreturn]] void positionCheckFailed(const char* fault);

// Debug and sanitizer builds stop at an inconsistent position; release
// builds (NDEBUG) do nothing here.
inline void assertConsistent(const Position& p) {
    if (!positionChecks) return;
    if (const char* fault = positionFault(p)) positionCheckFailed(fault);
}
