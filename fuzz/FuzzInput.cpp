/*
 * Prints the broken rule, then aborts.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, what);
    std::fflush(stderr);
    // Raises SIGABRT, so atexit handlers never run.
    std::abort();
}
