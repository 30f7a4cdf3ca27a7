#include "subcommands/gen_cmake/package_facts.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "subcommands/gen_cmake/target.h"
#include "util/paths.h"
#include "util/quoted.h"

namespace vandrel {
namespace {

// What ends an entry, or cannot stand in a file that CMake reads line by line.
constexpr std::string_view line_breakers = std::string_view("\n\r\0", 3);

// Adds the entry `key value` to `text`, or fails for a value that a line cannot hold.
Result<void, std::string> add_entry(std::string& text, const PackageRecord& package,
                                    std::string_view key, std::string_view value) {
    if (value.find_first_of(line_breakers) != std::string_view::npos) {
        return failure(fmt::format(
            "Package {}: its {} {} holds a line break or a NUL character, which the package "
            "facts cannot hold. Leave that package out with CRATES.",
            quoted(package.name), key, quoted(value)));
    }
    text.append(key).append(1, ' ').append(value).append(1, '\n');
    return {};
}

// The folder of `manifest_path` as the system names it, "." for a bare file name.
std::string manifest_folder(std::string_view manifest_path) {
    std::string folder = utf8_of(path_from_utf8(manifest_path).parent_path());
    return folder.empty() ? "." : folder;
}

Result<void, std::string> add_package(std::string& text, const PackageRecord& package) {
    VANDREL_TRY(add_entry(text, package, "package", package.name));
    VANDREL_TRY(add_entry(text, package, "package_dir", manifest_folder(package.manifest_path)));
    for (std::string_view feature : package.features)
        VANDREL_TRY(add_entry(text, package, "package_feature", feature));
    auto library = std::ranges::find_if(package.targets, is_library_target);
    if (library == package.targets.end())
        return {};
    VANDREL_TRY(add_entry(text, package, "library", library->name));
    return add_entry(text, package, "library_types",
                     fmt::format("{}", fmt::join(library->kind, ",")));
}

// Adds the entry of `package`'s manifest when cargo reads it from a folder: the path, or, quoted,
// one that a line cannot hold.
void add_manifest(std::string& text, const PackageRecord& package) {
    if (!package.from_path)
        return;
    if (package.manifest_path.find_first_of(line_breakers) == std::string_view::npos) {
        text.append("manifest ").append(package.manifest_path).append(1, '\n');
    } else {
        text.append("unlisted_manifest ").append(quoted(package.manifest_path)).append(1, '\n');
    }
}

}  // namespace

Result<std::string, std::string> package_facts_text(
    const std::vector<const PackageRecord*>& packages,
    std::span<const PackageRecord> metadata_packages) {
    std::string text;
    for (const PackageRecord* package : packages)
        VANDREL_TRY(add_package(text, *package));
    for (const PackageRecord& package : metadata_packages)
        add_manifest(text, package);
    return text;
}

}  // namespace vandrel
