// The search's thinking as the window shows it: formed on the worker thread
// from the score, the depth and the principal variation, and left for the
// window thread through the thinking state.
#pragma once
#include "engine/report.h"

// Keeps an analysing search going: added to extraTime after every line.
constexpr int ANALYSIS_EXTRA_TIME = 1000000;

// Makes recordThinkingLine the reporter's thinking; recorded() runs on the
// worker thread after each line is recorded (the window posts itself a
// message there).
void installThinkingReport(void (*recorded)());
// Records the score, the variation (parenthesised on request) and the line
// for the foot of the board or, in analysis, for the analysis list.
void recordThinkingLine(const ThinkingLine& thought);
