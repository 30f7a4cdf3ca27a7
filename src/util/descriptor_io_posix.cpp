/*
 * Creates and writes files with POSIX open and write, turning a failure into the errno value at
 * once.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "util/descriptor_io.h"

namespace vandrel {

Result<UniqueFd, IoError> create_for_writing(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure(last_io_error());
    return UniqueFd(fd);
}

Result<std::size_t, IoError> write_some(int fd, std::string_view bytes) {
    for (;;) {
        // This may take fewer bytes than offered; the caller learns the count and has to offer the
        // rest again.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written >= 0)
            return static_cast<std::size_t>(written);
        if (errno != EINTR)
            return failure(last_io_error());
    }
}

}  // namespace vandrel
