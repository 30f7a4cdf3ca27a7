/*
 * Writes the CMake commands that import one Cargo target. write_import_target declares the CMake
 * targets and then emits the build call; write_config_locations adds where the files of one
 * configuration lie. The declarations must stand earlier in the script than the locations, because
 * set_property(TARGET ...) needs a target that exists. A library becomes an INTERFACE target that
 * links to an imported "-static" or "-shared" target, while an executable is a single imported
 * target. Byproducts and locations take their file names from the same functions, which keeps the
 * two in step.
 */
#include "subcommands/gen_cmake/target_cmake.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "fatal.h"
#include "util/unicode_upper.h"

namespace vandrel {
namespace {

// The configurations that link the release flavour of the platform's runtime libraries.
constexpr std::array<std::string_view, 3> release_configurations = {"RELEASE", "MINSIZEREL",
                                                                    "RELWITHDEBINFO"};
// Goes into the script as it is, for CMake to expand when it runs the script. It must not pass
// through cmake_quoted_text, which would escape the "$" and leave the reference as plain text.
constexpr std::string_view binary_dir = "${CMAKE_CURRENT_BINARY_DIR}";

// `text` as it must stand between double quotes for CMake to read back exactly `text`: the
// characters that a quoted argument treats specially ("\", "\"" and "$") are escaped.
std::string cmake_quoted_text(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size());
    // Paths seldom hold such a character: the runs between them are copied whole.
    auto run = text.begin();
    for (auto at = text.begin(); at != text.end(); ++at) {
        if (*at == '\\' || *at == '"' || *at == '$') {
            // Copies up to the special character but not the character itself. The new run starts
            // at it, so it follows its backslash with the next copy: "a$b" is written as "a", a
            // backslash and then "$b".
            quoted.append(run, at);
            quoted += '\\';
            run = at;
        }
    }
    // The last run is still open here; for text without special characters it is the whole text.
    quoted.append(run, text.end());
    return quoted;
}

Result<void, IoError> write_default_libraries(std::string_view name, ScriptOutput& out,
                                              const TargetPlatform& platform) {
    // Each of the three lists is optional, and an empty one writes no line. The names are joined
    // with blanks outside quotes, so CMake receives them as separate arguments and stores a list.
    if (!platform.default_libraries.empty())
        VANDREL_TRY(out.write_format(
            "set_property(TARGET {}-static PROPERTY INTERFACE_LINK_LIBRARIES {})\n", name,
            fmt::join(platform.default_libraries, " ")));
    if (!platform.default_libraries_debug.empty())
        VANDREL_TRY(out.write_format(
            "set_property(TARGET {}-static PROPERTY INTERFACE_LINK_LIBRARIES_DEBUG {})\n", name,
            fmt::join(platform.default_libraries_debug, " ")));
    if (platform.default_libraries_release.empty())
        return {};
    // The release list is repeated for each configuration name, in the upper case that CMake uses
    // in property names.
    for (std::string_view config : release_configurations)
        VANDREL_TRY(out.write_format(
            "set_property(TARGET {}-static PROPERTY INTERFACE_LINK_LIBRARIES_{} {})\n", name,
            config, fmt::join(platform.default_libraries_release, " ")));
    return {};
}

Result<void, IoError> write_flavour_switch(std::string_view name, ScriptOutput& out,
                                           const ImportKind& kind) {
    // With both flavours the choice is left to the script, so BUILD_SHARED_LIBS decides when CMake
    // runs and not when the script is generated.
    if (kind.has_staticlib && kind.has_cdylib)
        return out.write_format(
            "if (BUILD_SHARED_LIBS)\n    target_link_libraries({0} INTERFACE {0}-shared)\n"
            "else()\n    target_link_libraries({0} INTERFACE {0}-static)\nendif()\n",
            name);
    // Anything but a shared library counts as static here, which relies on the caller having ruled
    // out a library with neither flavour.
    return out.write_format("target_link_libraries({0} INTERFACE {0}-{1})\n", name,
                            kind.has_cdylib ? "shared" : "static");
}

Result<void, IoError> write_library_declarations(std::string_view name, ScriptOutput& out,
                                                 const TargetPlatform& platform,
                                                 const ImportKind& kind,
                                                 DefaultLibraries default_libraries) {
    // Without this check, a library with no flavour would be linked to a "-static" target that the
    // script never declares.
    if (!kind.has_staticlib && !kind.has_cdylib)
        fatal(out, "assertion failed: has_staticlib || has_cdylib");
    if (kind.has_staticlib) {
        VANDREL_TRY(
            out.write_format("add_library({0}-static STATIC IMPORTED GLOBAL)\n"
                             "add_dependencies({0}-static cargo-build_{0})\n",
                             name));
        if (default_libraries == DefaultLibraries::Include)
            VANDREL_TRY(write_default_libraries(name, out, platform));
    }
    if (kind.has_cdylib)
        VANDREL_TRY(
            out.write_format("add_library({0}-shared SHARED IMPORTED GLOBAL)\n"
                             "add_dependencies({0}-shared cargo-build_{0})\n",
                             name));
    // This is the target that carries the plain name. It has no file of its own and only passes on
    // the flavour that it is linked to, so its users need not know which one that is.
    VANDREL_TRY(out.write_format("add_library({} INTERFACE)\n", name));
    return write_flavour_switch(name, out, kind);
}

// What every location line of one configuration shares.
struct ConfigLocations {
    std::string location_property;
    std::string implib_property;
    std::string artifact_dir;
};

// In multi-configuration mode "Debug" gives IMPORTED_LOCATION_DEBUG, IMPORTED_IMPLIB_DEBUG and the
// directory "${CMAKE_CURRENT_BINARY_DIR}/Debug". In the other mode a type changes only the
// property names, and without a type they get no suffix.
ConfigLocations config_locations(ConfigurationMode mode,
                                 std::optional<std::string_view> config_type) {
    ConfigLocations locations{"IMPORTED_LOCATION", "IMPORTED_IMPLIB", std::string(binary_dir)};
    if (config_type) {
        // CMake expects the configuration in upper case in these property names. The suffix is
        // written outside quotes, so the type must be one that unwritable_configuration_type
        // accepts.
        std::string config_upper = unicode_upper(*config_type);
        locations.location_property += "_" + config_upper;
        locations.implib_property += "_" + config_upper;
    }
    if (mode == ConfigurationMode::Multi) {
        locations.artifact_dir += '/';
        // The directory keeps the type's own spelling, unlike the properties. Reading the optional
        // relies on write_config_locations having refused this mode without a type.
        locations.artifact_dir += cmake_quoted_text(*config_type);
    }
    return locations;
}

Result<void, IoError> write_location(ScriptOutput& out, std::string_view cmake_target,
                                     std::string_view property, std::string_view artifact_dir,
                                     std::string_view file) {
    // Only the file name is escaped here: artifact_dir arrives ready for the script, with a
    // variable reference that must stay active.
    return out.write_format("set_property(TARGET {} PROPERTY {} \"{}/{}\")\n", cmake_target,
                            property, artifact_dir, cmake_quoted_text(file));
}

}  // namespace

Result<void, IoError> write_import_target(const ImportTarget& target, ScriptOutput& out,
                                          const TargetPlatform& platform,
                                          std::optional<std::string_view> profile,
                                          DefaultLibraries default_libraries) {
    // Every CMake target is named after cmake_name, which may differ from the Cargo target name;
    // file names are still derived from the latter.
    std::string_view name = target.cmake_name;
    if (target.import_kind.form == ImportKind::Form::Executable)
        VANDREL_TRY(out.write_format(
            "add_executable({0} IMPORTED GLOBAL)\nadd_dependencies({0} cargo-build_{0})\n", name));
    else
        VANDREL_TRY(
            write_library_declarations(name, out, platform, target.import_kind, default_libraries));
    VANDREL_TRY(write_build_call(target, out, platform, profile));
    return out.write("\n");
}

Result<void, IoError> write_build_call(const ImportTarget& target, ScriptOutput& out,
                                       const TargetPlatform& platform,
                                       std::optional<std::string_view> profile) {
    std::string manifest_path(target.package->manifest_path);
    // CMake writes paths with forward slashes on Windows too. Doing this before the quoting means
    // that no backslash is left to be doubled: "C:\w\Cargo.toml" becomes "C:/w/Cargo.toml".
    std::ranges::replace(manifest_path, '\\', '/');
    // Without a profile the text is empty and its line in the call holds only blanks, which CMake
    // skips between arguments.
    std::string profile_line = profile ? fmt::format("PROFILE {}", *profile) : std::string();
    // The package and target names stand outside quotes and rely on the character rule that
    // unwritable_target_text checks. The byproducts are joined with blanks, so each file is an
    // argument of its own.
    return out.write_format(
        "_add_cargo_build(\n    PACKAGE {}\n    TARGET {}\n    MANIFEST_PATH \"{}\"\n"
        "    BYPRODUCTS {}\n    {}\n)\n\n",
        target.package->name, target.cmake_name, cmake_quoted_text(manifest_path),
        fmt::join(build_byproducts(target, platform), " "), profile_line);
}

Result<void, IoError> write_config_locations(const ImportTarget& target, ScriptOutput& out,
                                             const TargetPlatform& platform, ConfigurationMode mode,
                                             std::optional<std::string_view> config_type) {
    // Must come before config_locations, which reads the type in this mode without testing for it.
    if (mode == ConfigurationMode::Multi && !config_type)
        fatal(out, "write_config_locations: a multi-configuration run needs a configuration type");
    ConfigLocations locations = config_locations(mode, config_type);
    std::string_view name = target.cmake_name;
    const ImportKind& kind = target.import_kind;
    if (kind.form == ImportKind::Form::Executable)
        return write_location(out, name, locations.location_property, locations.artifact_dir,
                              executable_file(target, platform));
    // Each flavour gets its location on its own imported target; the INTERFACE target in front of
    // them has no file and gets none.
    if (kind.has_staticlib)
        VANDREL_TRY(write_location(out, fmt::format("{}-static", name), locations.location_property,
                                   locations.artifact_dir, static_library_file(target, platform)));
    if (!kind.has_cdylib)
        return {};
    std::string shared_target = fmt::format("{}-shared", name);
    VANDREL_TRY(write_location(out, shared_target, locations.location_property,
                               locations.artifact_dir, shared_library_file(target, platform)));
    PlatformClass platform_kind = platform_class(platform);
    // Only Windows links against a separate import library. Elsewhere the shared library itself is
    // what the linker reads, so its location is enough.
    if (platform_kind != PlatformClass::WindowsMsvc && platform_kind != PlatformClass::WindowsGnu)
        return {};
    // For "my-lib" on MSVC in a multi-configuration run with "Debug", this sets
    // IMPORTED_IMPLIB_DEBUG of my-lib-shared to my_lib.dll.lib, in the same directory as the
    // my_lib.dll written above.
    return write_location(out, shared_target, locations.implib_property, locations.artifact_dir,
                          import_library_file(target, platform));
}

}  // namespace vandrel
