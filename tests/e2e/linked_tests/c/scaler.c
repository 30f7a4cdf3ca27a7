/* A shared C library that the Rust library linkshared and its tests call. */
int c_scale(int value) { return value * 10; }
