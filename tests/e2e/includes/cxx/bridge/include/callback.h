// The C++ function that the Rust side calls back; the program that links the bridge defines it.
#pragma once

#include <cstdint>

namespace bridge {
std::int32_t cpp_add_one(std::int32_t value);
}
