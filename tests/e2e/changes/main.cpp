// Prints what each Rust target of the workspace gives, one value to a line.
#include <cstdio>

#include "gen.h"

// C linkage carries no parameter or return types, so a declaration here that differs from the
// definition would still link and then misbehave when called.
extern "C" int core_value();
extern "C" int core_data();
extern "C" const char* core_script();
extern "C" const char* core_version();
extern "C" const char* core_note();
extern "C" int core_loud();
extern "C" int core_assertions();
extern "C" int dynlib_value();
extern "C" const char* dynlib_plain_version();

int main() {
    std::printf("core: %d\n", core_value());
    std::printf("data: %d\n", core_data());
    std::printf("script: %s\n", core_script());
    std::printf("version: %s\n", core_version());
    std::printf("note: %s\n", core_note());
    // Any nonzero int prints as "on"; zero prints as "off".
    std::printf("loud: %s\n", core_loud() ? "on" : "off");
    std::printf("assertions: %s\n", core_assertions() ? "on" : "off");
    std::printf("dynlib: %d\n", dynlib_value());
    std::printf("plain: %s\n", dynlib_plain_version());
    // GEN_VALUE comes in through gen.h and not from a call.
    std::printf("gen: %d\n", GEN_VALUE);
    return 0;
}
