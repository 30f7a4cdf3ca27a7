/* A static C library that the Rust crates call. */
int c_mul(int a, int b) { return a * b; }
