// The include folders that a library's build script reports to its C and C++ users, gathered
// after each cargo run into one folder per package at a path that the module names at
// configure time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "util/io_error.h"
#include "util/result.h"

namespace vandrel::step {

// The folders that the build-script output `output` reports with `cargo:include=<dir>` (or
// `cargo::metadata=include=<dir>`), in order; a relative one is taken from `package_dir`, the
// build script's working directory.
std::vector<std::string> reported_include_folders(std::string_view output,
                                                  const std::filesystem::path& package_dir);

// The include folders of the package whose build script wrote into `out_dir`: those its
// output file (`<out_dir>/../output`) reports, then cxx's `cxxbridge/include` and
// `cxxbridge/crate` of `out_dir` where they exist.
std::vector<std::string> include_folders_of(const std::filesystem::path& out_dir,
                                            const std::filesystem::path& package_dir);

// Makes the folder `gathered` hold a link to each entry of each of `folders` (a copy where
// links fail); where two folders hold a folder of one name, `gathered` holds a folder of that
// name with the entries of both, and the first folder's file wins over a later one's. Entries
// that are right already stay; others go.
Result<void, IoError> gather_include_folders(const std::filesystem::path& gathered,
                                             const std::vector<std::string>& folders);

}  // namespace vandrel::step
