#include "subcommands/gen_cmake/cmake_target_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "util/quoted.h"

namespace vandrel {
namespace {

constexpr std::string_view executable_suffix = "-bin";
constexpr std::string_view build_prefix = "cargo-build_";

bool is_library(const ImportTarget& target) {
    return target.import_kind.form == ImportKind::Form::Library;
}

// The names under which the module offers a library's interface target: its own, and the
// spelling that other cargo versions give it, which the module defines as an ALIAS: `fast_math`
// for `fast-math`, and for `fast_math` the name of its package `fast-math`. Keep this in step
// with the module's aliases.
std::vector<std::string> library_spellings(const ImportTarget& library) {
    std::string name = library.cmake_name;
    std::string underscored = name;
    std::ranges::replace(underscored, '-', '_');
    if (underscored != name)
        return {name, underscored};
    std::string dashed = name;
    std::ranges::replace(dashed, '_', '-');
    if (dashed != name && dashed == library.package->name)
        return {name, dashed};
    return {name};
}

void rename_executables(std::vector<ImportTarget>& targets) {
    std::unordered_set<std::string> library_names;
    for (const ImportTarget& target : targets) {
        if (!is_library(target))
            continue;
        for (std::string& spelling : library_spellings(target))
            library_names.insert(std::move(spelling));
    }
    for (ImportTarget& target : targets) {
        if (!is_library(target) && library_names.contains(target.cmake_name))
            target.cmake_name += executable_suffix;
    }
}

// Every CMake target name that the script and the module's build call declare for `target`.
std::vector<std::string> declared_names(const ImportTarget& target) {
    const std::string& name = target.cmake_name;
    std::vector<std::string> names = {name, std::string(build_prefix) + name};
    if (is_library(target) && target.import_kind.has_staticlib)
        names.push_back(name + "-static");
    if (is_library(target) && target.import_kind.has_cdylib)
        names.push_back(name + "-shared");
    return names;
}

std::string duplicate_message(std::string_view name, const ImportTarget& first,
                              const ImportTarget& second) {
    return fmt::format(
        "The CMake target {} would be declared twice: for the target {} of package {} and for "
        "the target {} of package {}. Rename one of the two Cargo targets, or leave one of the "
        "packages out with CRATES.",
        quoted(name), quoted(first.target.name), quoted(first.package->name),
        quoted(second.target.name), quoted(second.package->name));
}

}  // namespace

std::optional<std::string> assign_cmake_names(std::vector<ImportTarget>& targets) {
    rename_executables(targets);
    std::unordered_map<std::string, const ImportTarget*> declared;
    for (const ImportTarget& target : targets) {
        for (std::string& name : declared_names(target)) {
            auto [entry, added] = declared.try_emplace(std::move(name), &target);
            if (!added)
                return duplicate_message(entry->first, *entry->second, target);
        }
    }
    return std::nullopt;
}

}  // namespace vandrel
