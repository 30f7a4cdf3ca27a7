// Prints what the installed C++ library returns; its work is done in Rust and C.
#include <cstdio>

#include "wrapper.h"

int main() {
    std::printf("wrapper product: %d\n", wrapper::product(6, 7));
    std::printf("wrapper sum: %d\n", wrapper::sum(6, 7));
    return 0;
}
