/* Included before the Fathom library's source in the Windows build: its
   remarks on standard output would reach a GUI as protocol lines. */
#include <stdio.h>
#define printf(...) ((void)0)
