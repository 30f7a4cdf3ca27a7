#include "util/paths.h"

#ifdef _WIN32
#include "util/wide_text.h"
#endif

namespace vandrel {

// libstdc++ on Windows would convert narrow texts with the ANSI code page and throw on
// surrogates of UTF-16 that have no partner; the tool's own conversion does neither.
#ifdef _WIN32

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(wide_from_utf8(text));
}

std::string utf8_of(const std::filesystem::path& path) {
    return utf8_from_wide(path.native());
}

#else

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::string(text));
}

std::string utf8_of(const std::filesystem::path& path) {
    return path.native();
}

#endif

}  // namespace vandrel
