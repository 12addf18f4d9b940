// The WinBoard face's reporter: remarks as plain lines, errors as
// tellusererror, thinking lines, and the "Movenr", "resign" and "eog"
// lines, all on standard output and flushed.
#pragma once
#include "engine/report.h"

Reporter winboardReporter();
void installWinboardReporter();
