/*
 * Creates and writes files through the Windows C runtime, which reports failures in errno as POSIX
 * does, so both systems share one error type.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>

#include "util/descriptor_io.h"

namespace vandrel {
namespace {

// The C runtime counts the bytes of one write in an int.
constexpr std::size_t largest_write = std::size_t{1} << 30;

}  // namespace

Result<UniqueFd, IoError> create_for_writing(const std::filesystem::path& path) {
    const int fd =
        ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return failure(last_io_error());
    return UniqueFd(fd);
}

Result<std::size_t, IoError> write_some(int fd, std::string_view bytes) {
    // Clamped before the cast, which would otherwise cut a size of 4 GiB to 0. Of 3 GiB, one call
    // offers 1 GiB.
    const auto count = static_cast<unsigned int>(std::min(bytes.size(), largest_write));
    const int written = ::_write(fd, bytes.data(), count);
    if (written < 0)
        return failure(last_io_error());
    return static_cast<std::size_t>(written);
}

}  // namespace vandrel
