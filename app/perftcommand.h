// "brixa perft DEPTH [FEN]": the leaves of the legal move tree to DEPTH from
// the standard start or from the FEN (its words may come as separate
// arguments), with the time taken and the leaves per second.
#pragma once

// Prints the count, the time and the speed. Returns the process's exit code:
// 2 with a message on standard error for a bad depth or position.
int runPerftCommand(int argc, const char* const* argv);
