// How this process was started (window or engine mode, random mode, the
// share of the time budget), and the error report every layer may need.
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

// Prints a remark for the person behind the GUI (printf format), and
// flushes. A UCI GUI takes only its protocol's lines: in UCI mode each line
// of the remark goes out as "info string", and blank lines are left out.
void printNote(const char* format, ...);
// A command whose standard output is its product (annotated games) sends
// the remarks and the errors to standard error.
extern bool notesOnStandardError;

// Reports an error found while reading text the user or a GUI gave us. In
// engine mode it prints a tellusererror line and the program goes on; in
// window mode the handler the window installed shows it.
void unrecoverableError(const char* message);
extern void (*windowErrorHandler)(const char* message);
