/*
 * Loads whole files for the benchmark programs, either as a string through a stream or straight
 * into a PaddedBuffer through POSIX calls, and reduces parsed metadata to numbers that can be
 * compared. Both loaders report a failure as nullopt, without its reason. The checksum folds one
 * text after another into a running hash, so it depends on their order as well as their content.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "util/unique_fd.h"

namespace vandrel {
namespace {

constexpr std::uint64_t fnv_offset = 1469598103934665603ULL;
constexpr std::uint64_t fnv_prime = 1099511628211ULL;
constexpr std::uint64_t text_separator = 0xff;

void mix(std::uint64_t& hash, std::string_view text) {
    // Without the cast, a byte from 0x80 up would sign-extend where char is signed and change the
    // upper bits of the hash.
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * fnv_prime;
    // Marks where a text ends, so "ab", "c" and "a", "bc" feed different bytes; 0xff occurs in no
    // UTF-8 text.
    hash = (hash ^ text_separator) * fnv_prime;
}

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file)
        return std::nullopt;
    return std::move(bytes).str();
}

std::optional<PaddedBuffer> read_padded_file(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    // The end offset gives the size, so input that cannot seek, such as a pipe, is refused. The
    // second seek matters because read starts at the current offset.
    const off_t size = ::lseek(fd.get(), 0, SEEK_END);
    if (size < 0 || ::lseek(fd.get(), 0, SEEK_SET) != 0)
        return std::nullopt;
    PaddedBuffer buffer;
    auto room = buffer.spare(static_cast<std::size_t>(size));
    if (!room)
        return std::nullopt;
    std::size_t filled = 0;
    // One read may return fewer bytes than asked for, so the loop goes on until the room is full
    // or a zero count marks the end of the file.
    while (filled < room.value().size()) {
        const ssize_t count =
            ::read(fd.get(), room.value().data() + filled, room.value().size() - filled);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    buffer.commit(filled);
    return buffer;
}

std::uint64_t metadata_checksum(const WorkspaceMetadata& metadata) {
    std::uint64_t hash = fnv_offset;
    for (const PackageRecord& package : metadata.packages) {
        mix(hash, package.name);
        mix(hash, package.id);
        mix(hash, package.manifest_path);
        for (const TargetRecord& target : package.targets) {
            mix(hash, target.name);
            for (std::string_view kind : target.kind)
                mix(hash, kind);
        }
    }
    for (std::string_view member : metadata.workspace_members)
        mix(hash, member);
    mix(hash, metadata.workspace_root);
    return hash;
}

std::size_t target_count(const WorkspaceMetadata& metadata) {
    std::size_t count = 0;
    for (const PackageRecord& package : metadata.packages)
        count += package.targets.size();
    return count;
}

}  // namespace vandrel
