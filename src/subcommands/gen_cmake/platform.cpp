/*
 * Recognises target triples by exact lookup in a fixed table and derives from the matching row the
 * native libraries to link and the way artifacts are named. A run first looks up its triple with
 * `find_known_target`, passes the result with the toolchain version to `build_target_platform`,
 * and hands the platform built there to `platform_class`. An unrecognised triple travels through
 * the same calls as an empty optional and ends as empty lists and the class `Other`. Decisions
 * rest on the operating system and environment columns, never on the words of the triple.
 */
#include "subcommands/gen_cmake/platform.h"

#include <array>

namespace vandrel {

namespace {

using enum TargetArch;
using enum TargetOs;
using enum TargetEnv;
using enum TargetTier;

// Every triple the tool recognises, in lookup order.
constexpr auto known_target_table = std::to_array<KnownTarget>({
    {"aarch64-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier1},
    {"i686-pc-windows-gnu", X86, Windows, Gnu, Tier1},
    {"i686-pc-windows-msvc", X86, Windows, Msvc, Tier1},
    {"i686-unknown-linux-gnu", X86, Linux, Gnu, Tier1},
    {"x86_64-apple-darwin", X86_64, Macos, std::nullopt, Tier1},
    {"x86_64-pc-windows-gnu", X86_64, Windows, Gnu, Tier1},
    {"x86_64-pc-windows-msvc", X86_64, Windows, Msvc, Tier1},
    {"x86_64-unknown-linux-gnu", X86_64, Linux, Gnu, Tier1},
    {"aarch64-apple-darwin", Aarch64, Macos, std::nullopt, Tier2},
    {"aarch64-apple-ios", Aarch64, Ios, std::nullopt, Tier2},
    {"aarch64-pc-windows-msvc", Aarch64, Windows, Msvc, Tier2},
    {"aarch64-linux-android", Aarch64, Android, std::nullopt, Tier2},
    {"aarch64-fuchsia", Aarch64, Fuchsia, std::nullopt, Tier2},
    {"aarch64-unknown-linux-musl", Aarch64, Linux, Musl, Tier2},
    {"aarch64-unknown-none", Aarch64, Unknown, std::nullopt, Tier2},
    {"aarch64-unknown-none-softfloat", Aarch64, Unknown, std::nullopt, Tier2},
    {"arm-linux-androideabi", Arm, Android, std::nullopt, Tier2},
    {"arm-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
    {"arm-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
    {"arm-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
    {"arm-unknown-linux-musleabihf", Arm, Linux, Musl, Tier2},
    {"armv5te-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
    {"armv5te-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
    {"armv7-linux-androideabi", Arm, Android, std::nullopt, Tier2},
    {"armv7-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
    {"armv7-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
    {"armv7-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
    {"armv7-unknown-linux-musleabihf", Arm, Linux, Musl, Tier2},
    {"armebv7r-none-eabi", Arm, Unknown, std::nullopt, Tier2},
    {"armebv7r-none-eabihf", Arm, Unknown, std::nullopt, Tier2},
    {"asmjs-unknown-emscripten", Asmjs, Emscripten, std::nullopt, Tier2},
    {"i586-pc-windows-msvc", X86, Windows, Msvc, Tier2},
    {"i586-unknown-linux-gnu", X86, Linux, Gnu, Tier2},
    {"i586-unknown-linux-musl", X86, Linux, Musl, Tier2},
    {"i686-linux-android", X86, Android, std::nullopt, Tier2},
    {"i686-unknown-freebsd", X86, Freebsd, std::nullopt, Tier2},
    {"i686-unknown-linux-musl", X86, Linux, Musl, Tier2},
    {"mips-unknown-linux-gnu", Mips, Linux, Gnu, Tier2},
    {"mips-unknown-linux-musl", Mips, Linux, Musl, Tier2},
    {"mips64-unknown-linux-gnuabi64", Mips64, Linux, Gnu, Tier2},
    {"mips64-unknown-linux-muslabi64", Mips64, Linux, Musl, Tier2},
    {"mips64el-unknown-linux-gnuabi64", Mips64, Linux, Gnu, Tier2},
    {"mips64el-unknown-linux-muslabi64", Mips64, Linux, Musl, Tier2},
    {"mipsel-unknown-linux-gnu", Mips, Linux, Gnu, Tier2},
    {"mipsel-unknown-linux-musl", Mips, Linux, Musl, Tier2},
    {"nvptx64-nvidia-cuda", Nvptx64, Cuda, std::nullopt, Tier2},
    {"powerpc-unknown-linux-gnu", Powerpc, Linux, Gnu, Tier2},
    {"powerpc64-unknown-linux-gnu", Powerpc64, Linux, Gnu, Tier2},
    {"powerpc64le-unknown-linux-gnu", Powerpc64, Linux, Gnu, Tier2},
    {"s390x-unknown-linux-gnu", S390x, Linux, Gnu, Tier2},
    {"sparc64-unknown-linux-gnu", Sparc64, Linux, Gnu, Tier2},
    {"sparcv9-sun-solaris", Sparc64, Solaris, std::nullopt, Tier2},
    {"thumbv6m-none-eabi", Thumbv6, Unknown, std::nullopt, Tier2},
    {"thumbv7em-none-eabi", Thumbv7, Unknown, std::nullopt, Tier2},
    {"thumbv7em-none-eabihf", Thumbv7, Unknown, std::nullopt, Tier2},
    {"thumbv7m-none-eabi", Thumbv7, Unknown, std::nullopt, Tier2},
    {"thumbv7neon-linux-androideabi", Arm, Android, std::nullopt, Tier2},
    {"thumbv7neon-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
    {"wasm32-unknown-unknown", Wasm32, Unknown, std::nullopt, Tier2},
    {"wasm32-unknown-emscripten", Wasm32, Emscripten, std::nullopt, Tier2},
    {"wasm32-wasi", Wasm32, Wasi, std::nullopt, Tier2},
    {"x86_64-apple-ios", X86_64, Ios, std::nullopt, Tier2},
    {"x86_64-fortanix-unknown-sgx", X86_64, Unknown, Sgx, Tier2},
    {"x86_64-linux-android", X86_64, Android, std::nullopt, Tier2},
    {"x86_64-pc-solaris", X86_64, Solaris, std::nullopt, Tier2},
    {"x86_64-unknown-freebsd", X86_64, Freebsd, std::nullopt, Tier2},
    {"x86_64-fuchsia", X86_64, Fuchsia, std::nullopt, Tier2},
    {"x86_64-unknown-illumos", X86_64, Illumos, std::nullopt, Tier2},
    {"x86_64-unknown-linux-gnux32", X86_64, Linux, Gnu, Tier2},
    {"x86_64-unknown-linux-musl", X86_64, Linux, Musl, Tier2},
    {"x86_64-unknown-netbsd", X86_64, Netbsd, std::nullopt, Tier2},
    {"x86_64-unknown-redox", X86_64, Redox, std::nullopt, Tier2},
    {"powerpc-unknown-linux-gnuspe", Powerpc, Linux, Gnu, Tier2},
    {"sparc-unknown-linux-gnu", Sparc, Linux, Gnu, Tier2},
    {"aarch64-apple-ios-macabi", Aarch64, Ios, std::nullopt, Tier3},
    {"aarch64-apple-ios-sim", Aarch64, Ios, std::nullopt, Tier3},
    {"aarch64-apple-tvos", Aarch64, Tvos, std::nullopt, Tier3},
    {"aarch64-unknown-freebsd", Aarch64, Freebsd, std::nullopt, Tier3},
    {"aarch64-unknown-hermit", Aarch64, Hermit, std::nullopt, Tier3},
    {"aarch64-unknown-linux-gnu_ilp32", Aarch64, Linux, Gnu, Tier3},
    {"aarch64-unknown-netbsd", Aarch64, Netbsd, std::nullopt, Tier3},
    {"aarch64-unknown-openbsd", Aarch64, Openbsd, std::nullopt, Tier3},
    {"aarch64-unknown-redox", Aarch64, Redox, std::nullopt, Tier3},
    {"aarch64-uwp-windows-msvc", Aarch64, Windows, Msvc, Tier3},
    {"aarch64-wrs-vxworks", Aarch64, Vxworks, Gnu, Tier3},
    {"aarch64_be-unknown-linux-gnu_ilp32", Aarch64, Linux, Gnu, Tier3},
    {"aarch64_be-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier3},
    {"armv4t-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier3},
    {"armv5te-unknown-linux-uclibceabi", Arm, Linux, Uclibc, Tier3},
    {"armv6-unknown-freebsd", Arm, Freebsd, std::nullopt, Tier3},
    {"armv6-unknown-netbsd-eabihf", Arm, Netbsd, std::nullopt, Tier3},
    {"armv7-apple-ios", Arm, Ios, std::nullopt, Tier3},
    {"armv7-unknown-freebsd", Arm, Freebsd, std::nullopt, Tier3},
    {"armv7-unknown-netbsd-eabihf", Arm, Netbsd, std::nullopt, Tier3},
    {"armv7-wrs-vxworks-eabihf", Arm, Vxworks, Gnu, Tier3},
    {"armv7a-none-eabihf", Arm, Unknown, std::nullopt, Tier3},
    {"armv7s-apple-ios", Arm, Ios, std::nullopt, Tier3},
    {"i386-apple-ios", X86, Ios, std::nullopt, Tier3},
    {"i686-apple-darwin", X86, Macos, std::nullopt, Tier3},
    {"i686-unknown-haiku", X86, Haiku, std::nullopt, Tier3},
    {"i686-unknown-netbsd", X86, Netbsd, std::nullopt, Tier3},
    {"i686-unknown-openbsd", X86, Openbsd, std::nullopt, Tier3},
    {"mips-unknown-linux-uclibc", Mips, Linux, Uclibc, Tier3},
    {"mipsel-unknown-linux-uclibc", Mips, Linux, Uclibc, Tier3},
    {"msp430-none-elf", Msp430, Unknown, std::nullopt, Tier3},
    {"powerpc-unknown-linux-musl", Powerpc, Linux, Musl, Tier3},
    {"powerpc64-unknown-linux-musl", Powerpc64, Linux, Musl, Tier3},
    {"powerpc64le-unknown-linux-musl", Powerpc64, Linux, Musl, Tier3},
    {"s390x-unknown-linux-musl", S390x, Linux, Musl, Tier3},
    {"sparc64-unknown-netbsd", Sparc64, Netbsd, std::nullopt, Tier3},
    {"x86_64-sun-solaris", X86_64, Solaris, std::nullopt, Tier3},
    {"x86_64-unknown-dragonfly", X86_64, Dragonfly, std::nullopt, Tier3},
    {"x86_64-unknown-haiku", X86_64, Haiku, std::nullopt, Tier3},
    {"x86_64-unknown-openbsd", X86_64, Openbsd, std::nullopt, Tier3},
});
// Ties the table to its expected length at compile time, so a row lost or added by accident stops
// the build. Adding a row on purpose means changing this number and the row numbers and counts in
// the tests.
static_assert(known_target_table.size() == 114);

// The order of the names in these lists is the order in which they reach the platform, and the
// tests compare it exactly. This list serves every Linux row, whether its environment is Gnu, Musl
// or Uclibc.
constexpr std::array<std::string_view, 7> linux_libraries = {"dl", "rt", "pthread", "gcc_s",
                                                             "c",  "m",  "util"};
// Used for rows whose system is `Macos` only; the `Ios` and `Tvos` rows get no default libraries.
constexpr std::array<std::string_view, 4> macos_libraries = {"System", "resolv", "c", "m"};
// The part common to all Windows targets. The lists below are added after it, depending on
// environment and version.
constexpr std::array<std::string_view, 3> windows_libraries = {"advapi32", "userenv", "ws2_32"};
// Added for the Gnu environment at every toolchain version.
constexpr std::array<std::string_view, 2> windows_gnu_libraries = {"gcc_eh", "pthread"};
// Added for old toolchains in both Windows environments, not just one.
constexpr std::array<std::string_view, 2> windows_legacy_libraries = {"shell32", "kernel32"};
// The two runtimes go into the separate debug and release lists, because a build links one or the
// other; in the common list both would be linked together.
constexpr std::string_view windows_msvc_debug_runtime = "msvcrtd";
constexpr std::string_view windows_msvc_release_runtime = "msvcrt";
constexpr std::string_view windows_bcrypt = "bcrypt";

// Adds to the end and copies each name into an owned string, keeping what the list already holds.
// Repeated calls therefore build a list in call order, and nothing removes duplicates.
void append(std::vector<std::string>& list, std::span<const std::string_view> names) {
    list.insert(list.end(), names.begin(), names.end());
}

// Toolchains before 1.33.0 also link shell32 and kernel32; from 1.57.0 on they need bcrypt.
void add_windows_libraries(TargetPlatform& platform, std::optional<TargetEnv> env,
                           const SemanticVersion& version) {
    // The steps from here on fix the order of the result. For Gnu and 1.32.0 the list becomes
    // advapi32, userenv, ws2_32, then gcc_eh, pthread, then shell32, kernel32.
    append(platform.default_libraries, windows_libraries);
    // An empty `env` equals neither value, so such a target would get the common names and those
    // chosen by version, with no runtime.
    if (env == TargetEnv::Gnu)
        append(platform.default_libraries, windows_gnu_libraries);
    if (env == TargetEnv::Msvc) {
        platform.default_libraries_debug.emplace_back(windows_msvc_debug_runtime);
        platform.default_libraries_release.emplace_back(windows_msvc_release_runtime);
    }
    // The bound itself is excluded: 1.33.0 no longer gets these two. A pre-release orders before
    // its release, so 1.33.0-beta.1 still does.
    if (version < release_version(1, 33, 0))
        append(platform.default_libraries, windows_legacy_libraries);
    // The bound is included: 1.57.0 gets bcrypt, while 1.56.1 and 1.57.0-nightly do not. The two
    // version ranges do not meet, so a list never holds both the old names and bcrypt.
    if (version >= release_version(1, 57, 0))
        platform.default_libraries.emplace_back(windows_bcrypt);
}

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and costs no
// copy.
std::span<const KnownTarget> known_targets() {
    return known_target_table;
}

// Scans from the first row and returns a copy of the one that matches. The copy's `triple` still
// views the table's own text, not the argument, so the caller may let its string go afterwards.
std::optional<KnownTarget> find_known_target(std::string_view triple) {
    for (const KnownTarget& row : known_target_table) {
        // Compares length and bytes, with no trimming, case folding or prefix match:
        // "x86_64-unknown-linux" finds nothing although longer triples begin with it.
        if (row.triple == triple)
            return row;
    }
    return std::nullopt;
}

// Only Windows looks at `version` and `env`; for the other systems the lists depend on the
// operating system alone.
TargetPlatform build_target_platform(const SemanticVersion& version,
                                     std::optional<KnownTarget> known_target) {
    TargetPlatform platform;
    // Returning here leaves the three lists and `known_target` empty, which is how later code
    // tells that the triple was not recognised.
    if (!known_target)
        return platform;
    switch (known_target->os) {
        case TargetOs::Linux:
            append(platform.default_libraries, linux_libraries);
            break;
        case TargetOs::Macos:
            append(platform.default_libraries, macos_libraries);
            break;
        case TargetOs::Windows:
            add_windows_libraries(platform, known_target->env, version);
            break;
        // The remaining systems, such as Android, FreeBSD or an `Unknown` one, are recognised but
        // have no default libraries. A system newly added to the enum lands here without notice.
        default:
            break;
    }
    // Set for every recognised target, also when the lists stay empty: empty lists alone do not
    // mean an unknown triple.
    platform.known_target = known_target;
    return platform;
}

// Reads just the stored row, so the toolchain version and the library lists have no influence on
// the class.
PlatformClass platform_class(const TargetPlatform& platform) {
    if (!platform.known_target)
        return PlatformClass::Other;
    const KnownTarget& target = *platform.known_target;
    if (target.os == TargetOs::Macos)
        return PlatformClass::Macos;
    // The system must be settled before the environment is read. The VxWorks rows carry the
    // environment Gnu and would otherwise be classed as `WindowsGnu`.
    if (target.os != TargetOs::Windows)
        return PlatformClass::Other;
    if (target.env == TargetEnv::Msvc)
        return PlatformClass::WindowsMsvc;
    if (target.env == TargetEnv::Gnu)
        return PlatformClass::WindowsGnu;
    // Each Windows row in the table is Msvc or Gnu, so this is reached just for a `KnownTarget`
    // put together elsewhere with another environment or none.
    return PlatformClass::Other;
}

}  // namespace vandrel
