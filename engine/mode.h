// How this process was started (window or engine mode, random mode, the
// share of the time budget).
#pragma once

extern const char* const productName;

// True when a person plays in the window, false when a GUI drives the engine.
extern bool windowMode;
// A GUI drives the engine over UCI (set when "uci" arrives).
extern bool uciMode;
// Cleared at start-up when the file "noRandomB.txt" exists.
extern bool randomMode;
// Share of the time budget the search may spend (0.5 window, 0.4 engine).
extern float timeFactor;
