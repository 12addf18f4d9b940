// The start-up step shared by both modes: read "brixa.ini", allocate the
// transposition table, build the tables and report what was found.
#pragma once

void startUpConfiguration();
