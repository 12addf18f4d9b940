// The tablebase commands of the command line:
//   brixa tbgen DIR CLASS...     plain tables of three or four pieces, and
//                                of the classes they lead to, into DIR
//   brixa tbcompress IN OUT      a plain table as a compressed container
//   brixa tbcheck DIR CLASS...   every legal position of the classes probed
//                                and compared with the best of its moves
// Each takes the words after "brixa" (argv[0] is the command's name) and
// returns the process's exit code: 0, 1 on failure, 2 on bad arguments.
#pragma once

int tbgenCommand(int argc, const char* const* argv);
int tbcompressCommand(int argc, const char* const* argv);
int tbcheckCommand(int argc, const char* const* argv);
