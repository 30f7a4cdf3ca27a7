// The records that reading `cargo metadata` yields, and the errors that say why it could not:
// shared by the query and the JSON reading below it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/io_error.h"
#include "util/utf8.h"

namespace vandrel {

// One Cargo target; its texts are views into the metadata document that owns them.
struct TargetRecord {
    std::string_view name;
    std::span<const std::string_view> kind;
};

// One package of the metadata; its texts and targets live in the metadata document.
// `features` names the features it declares, the keys of its `features` object, in their order;
// none when the object is missing. `from_path` tells a package that cargo reads from a folder (a
// workspace member or a path dependency: its `source` is null, or missing) from one that it
// fetched from a registry or a repository.
struct PackageRecord {
    std::string_view name;
    std::string_view id;
    std::string_view manifest_path;
    std::span<const TargetRecord> targets;
    std::span<const std::string_view> features = {};
    bool from_path = true;
};

// The parsed document. It owns the storage that every record and text view points into, so it
// must outlive them all; moving it keeps every view valid.
struct WorkspaceMetadata {
    std::vector<PackageRecord> packages;
    std::vector<std::string_view> workspace_members;
    std::string_view workspace_root;
    std::shared_ptr<const void> storage;
};

// Cargo ended without success; `stderr_text` is its whole standard error.
struct CargoMetadataError {
    std::string stderr_text;
};
// Standard output (`Utf8`) or standard error (`ErrUtf8`) of cargo was not UTF-8.
struct StdoutUtf8Error {
    Utf8Error error;
};
struct StderrUtf8Error {
    Utf8Error error;
};
// The JSON line did not parse into the metadata records. `column` counts bytes from 1; it is 0
// when the parser could not tell where the fault lies.
struct JsonError {
    std::string message;
    std::size_t line;
    std::size_t column;
};
// No line of standard output starts with "{".
struct NoJsonError {};

using MetadataError = std::variant<CargoMetadataError, IoError, StdoutUtf8Error, StderrUtf8Error,
                                   JsonError, NoJsonError>;

}  // namespace vandrel
