/* A shared C library that a Rust cdylib calls. */
int c_add(int a, int b) { return a + b; }
