// The state every search test starts from and the defaults it leaves behind.
#pragma once

// Any limit the tests' searches never reach, in centiseconds.
constexpr float NO_TIME_LIMIT = 1e9f;

// Evaluation tables built, a cleared table of `megabytes` allocated (its
// report swallowed), cleared ordering tables, no clock limit, no input hook
// and no stop, ponder or extra time pending.
void prepareSearch(int megabytes);

// Frees the table and puts the size, the clock and the stop back to the
// program's defaults.
void restoreSearchDefaults();
