// File paths made from the tool's UTF-8 texts and turned back into them. On Windows, whose file
// interfaces take UTF-16, the texts are converted; elsewhere a path holds the bytes unchanged.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vandrel {

std::filesystem::path path_from_utf8(std::string_view text);

std::string utf8_of(const std::filesystem::path& path);

}  // namespace vandrel
