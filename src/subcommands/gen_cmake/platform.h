// The known target triples and the target platform of a run: its default native libraries and
// the operating-system facts that decide artifact names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/semantic_version.h"

namespace vandrel {

enum class TargetArch : std::uint8_t {
    Aarch64,
    Arm,
    Asmjs,
    Mips,
    Mips64,
    Msp430,
    Nvptx64,
    Powerpc,
    Powerpc64,
    S390x,
    Sparc,
    Sparc64,
    Thumbv6,
    Thumbv7,
    Wasm32,
    X86,
    X86_64
};

enum class TargetOs : std::uint8_t {
    Android,
    Cuda,
    Dragonfly,
    Emscripten,
    Freebsd,
    Fuchsia,
    Haiku,
    Hermit,
    Illumos,
    Ios,
    Linux,
    Macos,
    Netbsd,
    Openbsd,
    Redox,
    Solaris,
    Tvos,
    Wasi,
    Windows,
    Vxworks,
    Unknown
};

enum class TargetEnv : std::uint8_t { Gnu, Msvc, Musl, Sgx, Uclibc };

enum class TargetTier : std::uint8_t { Tier1, Tier2, Tier3 };

// One row of the known-target table.
struct KnownTarget {
    std::string_view triple;
    TargetArch arch;
    TargetOs os;
    std::optional<TargetEnv> env;
    TargetTier tier;
};

// The rows of the known-target table, in lookup order; static, never changed.
std::span<const KnownTarget> known_targets();

// The first row whose triple equals `triple` byte for byte, or none.
std::optional<KnownTarget> find_known_target(std::string_view triple);

// What the tool knows about the target of a run; immutable once built.
struct TargetPlatform {
    std::vector<std::string> default_libraries;
    std::vector<std::string> default_libraries_debug;
    std::vector<std::string> default_libraries_release;
    std::optional<KnownTarget> known_target;
};

// The default libraries of `known_target` for toolchain `version`; all empty without a target.
TargetPlatform build_target_platform(const SemanticVersion& version,
                                     std::optional<KnownTarget> known_target);

// The four ways artifacts are named.
enum class PlatformClass { WindowsMsvc, WindowsGnu, Macos, Other };

// The class of a platform; `Other` whenever the target was not recognised.
PlatformClass platform_class(const TargetPlatform& platform);

}  // namespace vandrel
