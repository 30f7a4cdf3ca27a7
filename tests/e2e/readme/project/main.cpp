// Prints what the Rust library computes and what the Rust program wrote into tables.h.
#include <cstdio>

#include "tables.h"

extern "C" int my_lib_answer(int a, int b);

int main() {
    std::printf("answer: %d\n", my_lib_answer(5, 8));
    std::printf("table: %d (%s)\n", TABLE_VALUE, TABLE_HOW);
    return 0;
}
