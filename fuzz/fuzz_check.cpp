/*
 * Returns on a true condition; otherwise prints the text by its length, then aborts.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace vandrel::fuzz {

void require(bool holds, std::string_view what) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace vandrel::fuzz
