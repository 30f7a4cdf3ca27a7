/*
 * Decides how a Cargo target is imported and derives the names of the files that its build leaves
 * behind. classify_target turns the kinds of a target into an ImportTarget with a form and
 * flavours, or into none. The file functions combine the name of that target with the class of the
 * platform, and build_byproducts collects their results according to the flavours that
 * classification set. Library files and debug databases are named after artifact_stem, executables
 * after the unchanged target name.
 */
#include "subcommands/gen_cmake/target.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vandrel {
namespace {

constexpr std::string_view static_library_kind = "staticlib";
constexpr std::string_view shared_library_kind = "cdylib";
constexpr std::string_view executable_kind = "bin";
constexpr std::string_view procedural_macro_kind = "proc-macro";
constexpr std::array<std::string_view, 6> library_kinds = {
    "lib", "rlib", "dylib", static_library_kind, shared_library_kind, procedural_macro_kind};

bool has_kind(const TargetRecord& target, std::string_view kind) {
    return std::ranges::find(target.kind, kind) != target.kind.end();
}

bool is_windows(PlatformClass platform) {
    return platform == PlatformClass::WindowsMsvc || platform == PlatformClass::WindowsGnu;
}

}  // namespace

std::optional<ImportTarget> classify_target(std::shared_ptr<const PackageRecord> package,
                                            TargetRecord target) {
    bool has_staticlib = has_kind(target, static_library_kind);
    bool has_cdylib = has_kind(target, shared_library_kind);
    // Other library kinds have no influence: "rlib" with "cdylib" gives a shared library, and
    // "rlib" alone gives none. Because this test comes before the one for "bin", a library flavour
    // would win if the kinds held both.
    if (has_staticlib || has_cdylib) {
        ImportKind kind{ImportKind::Form::Library, has_staticlib, has_cdylib};
        return ImportTarget{std::move(package), target, kind, std::string(target.name)};
    }
    if (has_kind(target, executable_kind))
        return ImportTarget{std::move(package), target, ImportKind{ImportKind::Form::Executable},
                            std::string(target.name)};
    return std::nullopt;
}

std::optional<ImportTarget> classify_target(std::shared_ptr<const PackageRecord> package,
                                            TargetRecord target, LibraryTypes library_types) {
    // Binaries and procedural macros keep the verdict of their own kinds: "bin" still gives an
    // executable, and "proc-macro" alone gives none.
    if (!takes_other_crate_types(target))
        return classify_target(std::move(package), target);
    // Even a plain "rlib" library, which the other overload leaves out, is imported here. Two
    // false flags are not caught at this point but later, in write_library_declarations.
    ImportKind kind{ImportKind::Form::Library, library_types.staticlib, library_types.cdylib};
    return ImportTarget{std::move(package), target, kind, std::string(target.name)};
}

bool is_library_target(const TargetRecord& target) {
    return std::ranges::any_of(library_kinds,
                               [&target](std::string_view kind) { return has_kind(target, kind); });
}

bool takes_other_crate_types(const TargetRecord& target) {
    // Both tests are needed: a "bin" is not a procedural macro either and would pass the second
    // one alone.
    return is_library_target(target) && !has_kind(target, procedural_macro_kind);
}

std::string artifact_stem(const ImportTarget& target) {
    std::string stem(target.target.name);
    // A Rust crate name cannot hold "-", so the files of library "my-lib" are named after
    // "my_lib".
    std::ranges::replace(stem, '-', '_');
    return stem;
}

std::string static_library_file(const ImportTarget& target, const TargetPlatform& platform) {
    // Only MSVC goes without the "lib" prefix; the GNU class of Windows shares the "lib{stem}.a"
    // form with the other platforms.
    if (platform_class(platform) == PlatformClass::WindowsMsvc)
        return fmt::format("{}.lib", artifact_stem(target));
    return fmt::format("lib{}.a", artifact_stem(target));
}

std::string shared_library_file(const ImportTarget& target, const TargetPlatform& platform) {
    switch (platform_class(platform)) {
        case PlatformClass::WindowsMsvc:
        case PlatformClass::WindowsGnu:
            return fmt::format("{}.dll", artifact_stem(target));
        case PlatformClass::Macos:
            return fmt::format("lib{}.dylib", artifact_stem(target));
        case PlatformClass::Other:
            break;
    }
    // PlatformClass::Other breaks out of the switch to get here: "my-lib" gives "libmy_lib.so".
    return fmt::format("lib{}.so", artifact_stem(target));
}

std::string import_library_file(const ImportTarget& target, const TargetPlatform& platform) {
    // The class is not checked for being Windows at all: any other class would get the GNU name.
    // Callers therefore test for Windows first, as build_byproducts and write_config_locations do.
    if (platform_class(platform) == PlatformClass::WindowsMsvc)
        return fmt::format("{}.dll.lib", artifact_stem(target));
    return fmt::format("lib{}.dll.a", artifact_stem(target));
}

std::string debug_database_file(const ImportTarget& target) {
    return fmt::format("{}.pdb", artifact_stem(target));
}

std::string executable_file(const ImportTarget& target, const TargetPlatform& platform) {
    // Executables keep their dashes: "my-tool" gives "my-tool.exe", although its debug database is
    // "my_tool.pdb".
    if (is_windows(platform_class(platform)))
        return fmt::format("{}.exe", target.target.name);
    return std::string(target.target.name);
}

std::vector<std::string> build_byproducts(const ImportTarget& target,
                                          const TargetPlatform& platform) {
    PlatformClass platform_kind = platform_class(platform);
    bool msvc = platform_kind == PlatformClass::WindowsMsvc;
    std::vector<std::string> files;
    if (target.import_kind.form == ImportKind::Form::Executable) {
        files.push_back(executable_file(target, platform));
        if (msvc)
            files.push_back(debug_database_file(target));
        return files;
    }
    // For a library "my-lib" with both flavours, MSVC yields my_lib.lib, my_lib.dll,
    // my_lib.dll.lib and my_lib.pdb, in this order; the GNU class of Windows yields libmy_lib.a,
    // my_lib.dll and libmy_lib.dll.a.
    if (target.import_kind.has_staticlib)
        files.push_back(static_library_file(target, platform));
    if (target.import_kind.has_cdylib) {
        files.push_back(shared_library_file(target, platform));
        if (is_windows(platform_kind))
            files.push_back(import_library_file(target, platform));
        // The debug database belongs to the linked DLL, so a library that is only static lists
        // none.
        if (msvc)
            files.push_back(debug_database_file(target));
    }
    return files;
}

}  // namespace vandrel
