// Calls the installed cxx bridge, which calls back into this program.
#include <iostream>

#include "bridge/src/lib.rs.h"

namespace bridge {
std::int32_t cpp_add_one(std::int32_t value) {
    return value * 10;
}
}  // namespace bridge

int main() {
    std::cout << "downstream bridge: " << bridge::rust_twice_after(2) << "\n";
    return 0;
}
