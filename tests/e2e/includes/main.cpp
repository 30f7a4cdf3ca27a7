// Calls the Rust side of the cxx bridge, which calls back into cpp_add_one, and the C library
// cinclude.
#include <cinclude.h>

#include <iostream>

#include "bridge/src/lib.rs.h"

namespace bridge {
std::int32_t cpp_add_one(std::int32_t value) {
    return value + 1;
}
}  // namespace bridge

int main() {
    std::cout << "answer: " << cinclude_answer() << "\n";
    std::cout << "generated: " << CINCLUDE_GENERATED << "\n";
    std::cout << "bridge: " << bridge::rust_twice_after(20) << "\n";
    return 0;
}
