// Whether the code may use what only Linux offers (pipe2, pipe sizes, mremap, huge-page advice).
// Everywhere else, and on Linux too when the build sets VANDREL_PORTABLE_POSIX, the plain POSIX
// fallbacks are used, so that the code that macOS and the BSDs compile is tested on Linux.
#pragma once

#if defined(__linux__) && !defined(VANDREL_PORTABLE_POSIX)
#define VANDREL_LINUX_CALLS 1
#else
#define VANDREL_LINUX_CALLS 0
#endif
