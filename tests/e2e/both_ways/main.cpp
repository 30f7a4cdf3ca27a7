// Prints what the Rust libraries return, which call functions of C libraries that CMake builds,
// and what the Rust program that links them wrote during the build.
#include <cstdio>

#include "program.h"

extern "C" int mathlink_product(int a, int b);
extern "C" int mathlink_tripled_product(int a, int b);
extern "C" int sharedlink_sum(int a, int b);

int main() {
    std::printf("product: %d\n", mathlink_product(2, 3));
    std::printf("tripled product: %d\n", mathlink_tripled_product(2, 3));
    std::printf("sum: %d\n", sharedlink_sum(2, 3));
    std::printf("program product: %d\n", PROGRAM_PRODUCT);
    std::printf("program math: %s\n", PROGRAM_MATH);
    return 0;
}
