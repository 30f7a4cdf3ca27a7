/* One of two static C libraries that the build configuration chooses between. */
const char* c_math_name(void) { return MATH_NAME; }
