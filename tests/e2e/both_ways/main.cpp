// Prints what the Rust libraries return, which call functions of C libraries that CMake builds.
#include <cstdio>

extern "C" int mathlink_product(int a, int b);
extern "C" int mathlink_tripled_product(int a, int b);
extern "C" int sharedlink_sum(int a, int b);

int main() {
    std::printf("product: %d\n", mathlink_product(2, 3));
    std::printf("tripled product: %d\n", mathlink_tripled_product(2, 3));
    std::printf("sum: %d\n", sharedlink_sum(2, 3));
    return 0;
}
