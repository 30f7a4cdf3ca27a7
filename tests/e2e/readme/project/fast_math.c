/* The C library that the Rust library and program call. */
int fast_multiply(int a, int b) { return a * b; }
