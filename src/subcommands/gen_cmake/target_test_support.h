// Shared pieces of the import-target tests: the platforms of each class, as the run builds them,
// and import targets made without metadata.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "subcommands/gen_cmake/target.h"

namespace vandrel::target_test {

// Being inline, each constant in this header has one definition however many test files include
// it. A row also ends the platform initialiser built from it below, so a triple and its parts are
// changed here alone.
inline constexpr KnownTarget linux_row{"x86_64-unknown-linux-gnu", TargetArch::X86_64,
                                       TargetOs::Linux, TargetEnv::Gnu, TargetTier::Tier1};
inline constexpr KnownTarget msvc_row{"x86_64-pc-windows-msvc", TargetArch::X86_64,
                                      TargetOs::Windows, TargetEnv::Msvc, TargetTier::Tier1};
inline constexpr KnownTarget gnu_row{"x86_64-pc-windows-gnu", TargetArch::X86_64, TargetOs::Windows,
                                     TargetEnv::Gnu, TargetTier::Tier1};
// The Apple triples have no fourth part, so the environment is nullopt rather than some default
// value.
inline constexpr KnownTarget macos_row{"aarch64-apple-darwin", TargetArch::Aarch64, TargetOs::Macos,
                                       std::nullopt, TargetTier::Tier2};
inline constexpr KnownTarget ios_row{"aarch64-apple-ios", TargetArch::Aarch64, TargetOs::Ios,
                                     std::nullopt, TargetTier::Tier2};

// The platforms as the run builds them (toolchain 1.60.0); an unknown triple, even one that
// names Windows, has no row and no libraries.
inline const TargetPlatform linux_platform{
    {"dl", "rt", "pthread", "gcc_s", "c", "m", "util"}, {}, {}, linux_row};
// Only this platform fills the second and third lists: msvcrtd is the debug form of the C runtime
// library and msvcrt the release form, so neither belongs in the common list.
inline const TargetPlatform windows_msvc_platform{
    {"advapi32", "userenv", "ws2_32", "bcrypt"}, {"msvcrtd"}, {"msvcrt"}, msvc_row};
inline const TargetPlatform windows_gnu_platform{
    {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread", "bcrypt"}, {}, {}, gnu_row};
inline const TargetPlatform macos_platform{{"System", "resolv", "c", "m"}, {}, {}, macos_row};
// No libraries, yet a row: this keeps a known platform that needs nothing apart from an unknown
// one, which has no row either.
inline const TargetPlatform ios_platform{{}, {}, {}, ios_row};
inline const TargetPlatform unknown_windows_platform{};

inline constexpr std::string_view manifest = "/w/my-lib/Cargo.toml";

enum class Flavours { Static, Shared, Both };

inline ImportTarget make_target(std::string_view name, ImportKind kind,
                                std::string_view manifest_path = manifest) {
    // Every call allocates its own package record, so two targets made with equal arguments still
    // point to different packages. Package and target share one name, and the package id is always
    // "id".
    auto package = std::make_shared<PackageRecord>(PackageRecord{name, "id", manifest_path, {}});
    return ImportTarget{std::move(package), TargetRecord{name, {}}, kind};
}

inline ImportTarget library(std::string_view name, Flavours flavours,
                            std::string_view manifest_path = manifest) {
    // The two flags follow from what is excluded: Static gives true and false, Shared false and
    // true, Both true and true. No flavour leaves both false.
    ImportKind kind{ImportKind::Form::Library, flavours != Flavours::Shared,
                    flavours != Flavours::Static};
    return make_target(name, kind, manifest_path);
}

inline ImportTarget executable(std::string_view name) {
    return make_target(name, ImportKind{ImportKind::Form::Executable});
}

}  // namespace vandrel::target_test
