/* A static C library that both halves of the Rust package call. */
int names_half(int value) { return value / 2; }
