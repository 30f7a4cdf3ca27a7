/*
 * Prints the count that shout_count, linked with C linkage, returns.
 */
#include <cstdio>

extern "C" int shout_count();

int main() {
    std::printf("count: %d\n", shout_count());
    return 0;
}
