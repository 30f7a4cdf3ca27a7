// Zeroed memory in whole pages, straight from the system, for buffers that grow large: taken,
// grown (moved without a copy where the system can) and given back.
#pragma once

#include <cstddef>

#include "util/io_error.h"
#include "util/result.h"

namespace vandrel {

// `size` rounded up to a whole number of pages.
std::size_t rounded_to_pages(std::size_t size);

// `size` zeroed bytes, a whole number of pages.
Result<char*, IoError> map_pages(std::size_t size);

// Pages of `new_size` bytes that begin with the `old_size` bytes at `data`, which are given back;
// on failure they stay as they were.
Result<char*, IoError> grow_pages(char* data, std::size_t old_size, std::size_t new_size);

// Gives back what `map_pages` or `grow_pages` returned, with the same size.
void unmap_pages(char* data, std::size_t size);

}  // namespace vandrel
