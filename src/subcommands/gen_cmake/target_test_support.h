// Shared pieces of the import-target tests: the platforms of each class, as the run builds them,
// and import targets made without metadata.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "subcommands/gen_cmake/target.h"

namespace vandrel::target_test {

inline constexpr KnownTarget kLinuxRow{"x86_64-unknown-linux-gnu", TargetArch::X86_64,
                                       TargetOs::Linux, TargetEnv::Gnu, TargetTier::Tier1};
inline constexpr KnownTarget kMsvcRow{"x86_64-pc-windows-msvc", TargetArch::X86_64,
                                      TargetOs::Windows, TargetEnv::Msvc, TargetTier::Tier1};
inline constexpr KnownTarget kGnuRow{"x86_64-pc-windows-gnu", TargetArch::X86_64, TargetOs::Windows,
                                     TargetEnv::Gnu, TargetTier::Tier1};
inline constexpr KnownTarget kMacosRow{"aarch64-apple-darwin", TargetArch::Aarch64, TargetOs::Macos,
                                       std::nullopt, TargetTier::Tier2};
inline constexpr KnownTarget kIosRow{"aarch64-apple-ios", TargetArch::Aarch64, TargetOs::Ios,
                                     std::nullopt, TargetTier::Tier2};

// The platforms as the run builds them (toolchain 1.60.0); an unknown triple, even one that
// names Windows, has no row and no libraries.
inline const TargetPlatform kLinux{
    {"dl", "rt", "pthread", "gcc_s", "c", "m", "util"}, {}, {}, kLinuxRow};
inline const TargetPlatform kWindowsMsvc{
    {"advapi32", "userenv", "ws2_32", "bcrypt"}, {"msvcrtd"}, {"msvcrt"}, kMsvcRow};
inline const TargetPlatform kWindowsGnu{
    {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread", "bcrypt"}, {}, {}, kGnuRow};
inline const TargetPlatform kMacos{{"System", "resolv", "c", "m"}, {}, {}, kMacosRow};
inline const TargetPlatform kIos{{}, {}, {}, kIosRow};
inline const TargetPlatform kUnknownWindows{};

inline constexpr std::string_view kManifest = "/w/my-lib/Cargo.toml";

enum class Flavours { Static, Shared, Both };

inline ImportTarget make_target(std::string_view name, ImportKind kind,
                                std::string_view manifest_path = kManifest) {
    auto package = std::make_shared<PackageRecord>(PackageRecord{name, "id", manifest_path, {}});
    return ImportTarget{std::move(package), TargetRecord{name, {}}, kind};
}

inline ImportTarget library(std::string_view name, Flavours flavours,
                            std::string_view manifest_path = kManifest) {
    ImportKind kind{ImportKind::Form::Library, flavours != Flavours::Shared,
                    flavours != Flavours::Static};
    return make_target(name, kind, manifest_path);
}

inline ImportTarget executable(std::string_view name) {
    return make_target(name, ImportKind{ImportKind::Form::Executable});
}

}  // namespace vandrel::target_test
