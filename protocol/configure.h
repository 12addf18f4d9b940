// The start-up step shared by both modes: read "brixa.ini", allocate the
// transposition table, build the tables and report what was found.
#pragma once

void startUpConfiguration();

// Shows a message box in window mode (text, caption); installed by the
// window before start-up. Without it the window-mode reports are skipped.
extern void (*configurationMessageBox)(const char* text, const char* caption);
