/* A static C library that the Rust library linkstatic and its tests call. */
int c_add(int a, int b) { return a + b; }
