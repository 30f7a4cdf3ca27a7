/* Multiplication with an overflow check, linked into the Rust program in Debug builds. */
#include <limits.h>
#include <stdlib.h>

int checked_multiply(int a, int b) {
    long long product = (long long)a * b;
    if (product > INT_MAX || product < INT_MIN) abort();
    return (int)product;
}
