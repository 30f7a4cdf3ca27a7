// What the benchmark programs share: whole files in memory, and a checksum over every field the
// metadata reader keeps (the same one the serde_json reference reader prints, so both readers
// can be checked to have read the same values).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "metadata_query.h"
#include "util/padded_buffer.h"

namespace vandrel {

// The bytes of the file at `path`, or none when it cannot be read.
std::optional<std::string> read_whole_file(const std::string& path);

// The bytes of the file at `path` in the buffer the tool reads cargo's output into, read there
// directly; none when the file cannot be read.
std::optional<PaddedBuffer> read_padded_file(const std::string& path);

// FNV-1a over the names, ids, manifest paths, target names and kinds of every package, then the
// workspace members and the root; each text is followed by a 0xff separator.
std::uint64_t metadata_checksum(const WorkspaceMetadata& metadata);

// The number of targets of all packages.
std::size_t target_count(const WorkspaceMetadata& metadata);

}  // namespace vandrel
