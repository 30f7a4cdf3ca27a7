/*
 * Places files and folders so that their times and identities change only when there is a reason.
 * An artifact is linked under a temporary name and renamed over the destination, with a copy as
 * the fallback; device and inode numbers before and after tell whether the destination's time must
 * be renewed. The text helpers serve both the callers and the content comparison of the copy path.
 * Failures come back as error codes taken from the standard library or from `errno`.
 */
#include "step/placing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace vandrel::step {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view new_link_suffix = ".vandrel-new";

IoError io_error_of(const std::error_code& error) {
    return IoError{error.value()};
}

// Inode numbers are unique only within one file system, so the device belongs to the identity.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identity_of(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// A file that cannot be read counts as different, so a missing destination leads to a copy.
bool same_content(const fs::path& a, const fs::path& b) {
    auto first = read_text(a);
    auto second = read_text(b);
    return first && second && first.value() == second.value();
}

Result<Placement, IoError> link_or_copy(const fs::path& source, const fs::path& destination) {
    fs::path fresh = destination;
    fresh += new_link_suffix;
    std::error_code error;
    // A name left by an interrupted run would make the link creation below fail. The outcome of
    // this removal is not needed, since the next call sets `error` anew.
    fs::remove(fresh, error);
    fs::create_hard_link(source, fresh, error);
    if (!error) {
        // The rename replaces the destination in one step, so readers find either the old file or
        // the new one.
        fs::rename(fresh, destination, error);
        if (error)
            return failure(io_error_of(error));
        return Placement::linked;
    }
    if (!same_content(source, destination)) {
        fs::copy_file(source, destination, fs::copy_options::overwrite_existing, error);
        if (error)
            return failure(io_error_of(error));
    }
    return Placement::copied;
}

Result<void, IoError> touch(const fs::path& path) {
    // The access time is left alone and the modification time becomes now. Through a hard link
    // this also changes the time seen at the source, since both names share one inode.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        return failure(last_io_error());
    return {};
}

}  // namespace

Result<Placement, IoError> place_artifact(const fs::path& source, const fs::path& destination) {
    // The destination is looked up first so that, when the source is missing, `errno` still comes
    // from the source's lookup.
    const auto before = identity_of(destination);
    const auto source_identity = identity_of(source);
    if (!source_identity)
        return failure(last_io_error());
    // Returning here keeps the time unchanged. It also avoids a rename between two names of one
    // file, which does nothing and would leave the temporary name behind.
    if (before == source_identity)
        return Placement::linked;
    Placement placement = Placement::linked;
    VANDREL_TRY_ASSIGN(placement, link_or_copy(source, destination));
    // A copy skipped for equal content leaves the identity as it was, so the destination keeps its
    // time.
    if (!before || identity_of(destination) != before) {
        VANDREL_TRY(touch(destination));
    }
    return placement;
}

Result<void, IoError> expose_out_dir(const fs::path& stable, const fs::path& out_dir) {
    std::error_code error;
    if (fs::is_symlink(stable, error)) {
        if (!out_dir.empty() && fs::read_symlink(stable, error) == out_dir)
            return {};
    }
    // For a symbolic link this removes the link itself and not the folder it points to. A path
    // that does not exist is no error.
    fs::remove_all(stable, error);
    if (error)
        return failure(io_error_of(error));
    if (out_dir.empty())
        return {};
    fs::create_directories(stable.parent_path(), error);
    fs::create_directory_symlink(out_dir, stable, error);
    if (error) {
        // Where symbolic links need privileges: a copy, renewed after each cargo run.
        error.clear();
        fs::copy(out_dir, stable, fs::copy_options::recursive, error);
        if (error)
            return failure(io_error_of(error));
    }
    return {};
}

Result<std::string, IoError> read_text(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return failure(last_io_error());
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return failure(last_io_error());
    return text;
}

Result<void, IoError> write_text(const fs::path& file, std::string_view text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a failed write, as on a full disk, shows in the stream's
    // state below.
    stream.close();
    if (!stream)
        return failure(last_io_error());
    return {};
}

Result<void, IoError> write_if_changed(const fs::path& file, std::string_view text) {
    // A file that cannot be read is treated as changed, which is how a missing one gets created.
    if (auto current = read_text(file); current && current.value() == text)
        return {};
    return write_text(file, text);
}

}  // namespace vandrel::step
