// Prints what the end-to-end driver checks under Wine: the Rust library's result and the text
// of the header that a Rust program wrote on the build machine.
#include <cstdio>

#include "wingen.h"

extern "C" int winlib_answer();

int main() {
    std::printf("answer: %d\n", winlib_answer());
    std::printf("header: %s\n", WINGEN_TEXT);
    std::printf("flavour: %s\n", FLAVOUR);
    return 0;
}
