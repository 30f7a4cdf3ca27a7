// Writing through the C runtime's file descriptors the same way on every system: the out-file
// created for writing (not inherited by programs the tool starts), and one write of as much as
// the system takes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "util/io_error.h"
#include "util/result.h"
#include "util/unique_fd.h"

namespace vandrel {

// Opens `path` for writing, created when missing and emptied when present; in binary mode on
// Windows, so that the bytes reach the file unchanged.
Result<UniqueFd, IoError> create_for_writing(const std::filesystem::path& path);

// Writes the front of `bytes` to `fd`, retried when a signal interrupts it: how many bytes went.
Result<std::size_t, IoError> write_some(int fd, std::string_view bytes);

}  // namespace vandrel
