/* A C library that the Rust shared library links. */
int c_offset(void) { return 100; }
