// The level as the engine protocols show it: a switch (UCI_LimitStrength,
// WinBoard's "Limit strength") and an Elo (UCI_Elo, WinBoard's "Elo"), kept
// apart so that the Elo stays chosen while the switch is off. Together they
// set the program's level (search/strength.h).
#pragma once

// Takes the level that brixa.ini set as the options' starting values.
void startLevelOptions();
bool levelLimited();
int levelOptionElo();
void setLevelLimited(bool on);
// Any number: clamped into the calibrated range.
void setLevelOptionElo(long long elo);

// The WinBoard "feature option=..." lines of the two options.
void printWinboardLevelFeatures();
// "option NAME=VALUE" for one of the two options (names in any letter
// case); false for any other line. A value that is no number is ignored.
bool winboardLevelOption(const char* line);
