// Putting what cargo built where the build finds it: artifacts at the destination as hard links
// (copies where links fail), build-script output folders at a stable path, and files rewritten
// only when their text changes, so that nothing relinks for nothing.
#pragma once

#include <filesystem>
#include <string_view>

#include "util/io_error.h"
#include "util/result.h"

namespace vandrel::step {

enum class Placement { linked, copied };

// Makes `destination` a new hard link to `source`, or, where no link can be made, a copy (written
// only when the content differs). When it now refers to another file than before (or there was
// none), its time is set to now, so that Make, which rebuilds only for newer inputs, relinks.
Result<Placement, IoError> place_artifact(const std::filesystem::path& source,
                                          const std::filesystem::path& destination);

// Makes `stable` a symbolic link to `out_dir` (a copy of it where links fail), or removes it when
// `out_dir` is empty; a link that points there already stays.
Result<void, IoError> expose_out_dir(const std::filesystem::path& stable,
                                     const std::filesystem::path& out_dir);

// Writes `text` into `file` (its folder made when missing) unless it holds that already.
Result<void, IoError> write_if_changed(const std::filesystem::path& file, std::string_view text);

// Writes `text` into `file`, replacing what it held.
Result<void, IoError> write_text(const std::filesystem::path& file, std::string_view text);

// The whole content of `file`; an error when it cannot be read.
Result<std::string, IoError> read_text(const std::filesystem::path& file);

}  // namespace vandrel::step
