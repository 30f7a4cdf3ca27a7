#include "subcommands/gen_cmake/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace vandrel {
namespace {

using enum TargetArch;
using enum TargetOs;
using enum TargetEnv;
using enum TargetTier;

struct ExpectedRow {
    int number;
    std::string_view triple;
    TargetArch arch;
    TargetOs os;
    std::optional<TargetEnv> env;
    TargetTier tier;
};

void expect_row(const KnownTarget& actual, const ExpectedRow& expected) {
    EXPECT_EQ(actual.triple, expected.triple);
    EXPECT_EQ(actual.arch, expected.arch);
    EXPECT_EQ(actual.os, expected.os);
    EXPECT_EQ(actual.env, expected.env);
    EXPECT_EQ(actual.tier, expected.tier);
}

TEST(KnownTargetTable, HoldsEveryRowInOrder) {
    const ExpectedRow expected[] = {
        {1, "aarch64-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier1},
        {2, "i686-pc-windows-gnu", X86, Windows, Gnu, Tier1},
        {3, "i686-pc-windows-msvc", X86, Windows, Msvc, Tier1},
        {4, "i686-unknown-linux-gnu", X86, Linux, Gnu, Tier1},
        {5, "x86_64-apple-darwin", X86_64, Macos, std::nullopt, Tier1},
        {6, "x86_64-pc-windows-gnu", X86_64, Windows, Gnu, Tier1},
        {7, "x86_64-pc-windows-msvc", X86_64, Windows, Msvc, Tier1},
        {8, "x86_64-unknown-linux-gnu", X86_64, Linux, Gnu, Tier1},
        {9, "aarch64-apple-darwin", Aarch64, Macos, std::nullopt, Tier2},
        {10, "aarch64-apple-ios", Aarch64, Ios, std::nullopt, Tier2},
        {11, "aarch64-pc-windows-msvc", Aarch64, Windows, Msvc, Tier2},
        {12, "aarch64-linux-android", Aarch64, Android, std::nullopt, Tier2},
        {13, "aarch64-fuchsia", Aarch64, Fuchsia, std::nullopt, Tier2},
        {14, "aarch64-unknown-linux-musl", Aarch64, Linux, Musl, Tier2},
        {15, "aarch64-unknown-none", Aarch64, Unknown, std::nullopt, Tier2},
        {16, "aarch64-unknown-none-softfloat", Aarch64, Unknown, std::nullopt, Tier2},
        {17, "arm-linux-androideabi", Arm, Android, std::nullopt, Tier2},
        {18, "arm-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
        {19, "arm-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
        {20, "arm-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
        {21, "arm-unknown-linux-musleabihf", Arm, Linux, Musl, Tier2},
        {22, "armv5te-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
        {23, "armv5te-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
        {24, "armv7-linux-androideabi", Arm, Android, std::nullopt, Tier2},
        {25, "armv7-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier2},
        {26, "armv7-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
        {27, "armv7-unknown-linux-musleabi", Arm, Linux, Musl, Tier2},
        {28, "armv7-unknown-linux-musleabihf", Arm, Linux, Musl, Tier2},
        {29, "armebv7r-none-eabi", Arm, Unknown, std::nullopt, Tier2},
        {30, "armebv7r-none-eabihf", Arm, Unknown, std::nullopt, Tier2},
        {31, "asmjs-unknown-emscripten", Asmjs, Emscripten, std::nullopt, Tier2},
        {32, "i586-pc-windows-msvc", X86, Windows, Msvc, Tier2},
        {33, "i586-unknown-linux-gnu", X86, Linux, Gnu, Tier2},
        {34, "i586-unknown-linux-musl", X86, Linux, Musl, Tier2},
        {35, "i686-linux-android", X86, Android, std::nullopt, Tier2},
        {36, "i686-unknown-freebsd", X86, Freebsd, std::nullopt, Tier2},
        {37, "i686-unknown-linux-musl", X86, Linux, Musl, Tier2},
        {38, "mips-unknown-linux-gnu", Mips, Linux, Gnu, Tier2},
        {39, "mips-unknown-linux-musl", Mips, Linux, Musl, Tier2},
        {40, "mips64-unknown-linux-gnuabi64", Mips64, Linux, Gnu, Tier2},
        {41, "mips64-unknown-linux-muslabi64", Mips64, Linux, Musl, Tier2},
        {42, "mips64el-unknown-linux-gnuabi64", Mips64, Linux, Gnu, Tier2},
        {43, "mips64el-unknown-linux-muslabi64", Mips64, Linux, Musl, Tier2},
        {44, "mipsel-unknown-linux-gnu", Mips, Linux, Gnu, Tier2},
        {45, "mipsel-unknown-linux-musl", Mips, Linux, Musl, Tier2},
        {46, "nvptx64-nvidia-cuda", Nvptx64, Cuda, std::nullopt, Tier2},
        {47, "powerpc-unknown-linux-gnu", Powerpc, Linux, Gnu, Tier2},
        {48, "powerpc64-unknown-linux-gnu", Powerpc64, Linux, Gnu, Tier2},
        {49, "powerpc64le-unknown-linux-gnu", Powerpc64, Linux, Gnu, Tier2},
        {50, "s390x-unknown-linux-gnu", S390x, Linux, Gnu, Tier2},
        {51, "sparc64-unknown-linux-gnu", Sparc64, Linux, Gnu, Tier2},
        {52, "sparcv9-sun-solaris", Sparc64, Solaris, std::nullopt, Tier2},
        {53, "thumbv6m-none-eabi", Thumbv6, Unknown, std::nullopt, Tier2},
        {54, "thumbv7em-none-eabi", Thumbv7, Unknown, std::nullopt, Tier2},
        {55, "thumbv7em-none-eabihf", Thumbv7, Unknown, std::nullopt, Tier2},
        {56, "thumbv7m-none-eabi", Thumbv7, Unknown, std::nullopt, Tier2},
        {57, "thumbv7neon-linux-androideabi", Arm, Android, std::nullopt, Tier2},
        {58, "thumbv7neon-unknown-linux-gnueabihf", Arm, Linux, Gnu, Tier2},
        {59, "wasm32-unknown-unknown", Wasm32, Unknown, std::nullopt, Tier2},
        {60, "wasm32-unknown-emscripten", Wasm32, Emscripten, std::nullopt, Tier2},
        {61, "wasm32-wasi", Wasm32, Wasi, std::nullopt, Tier2},
        {62, "x86_64-apple-ios", X86_64, Ios, std::nullopt, Tier2},
        {63, "x86_64-fortanix-unknown-sgx", X86_64, Unknown, Sgx, Tier2},
        {64, "x86_64-linux-android", X86_64, Android, std::nullopt, Tier2},
        {65, "x86_64-pc-solaris", X86_64, Solaris, std::nullopt, Tier2},
        {66, "x86_64-unknown-freebsd", X86_64, Freebsd, std::nullopt, Tier2},
        {67, "x86_64-fuchsia", X86_64, Fuchsia, std::nullopt, Tier2},
        {68, "x86_64-unknown-illumos", X86_64, Illumos, std::nullopt, Tier2},
        {69, "x86_64-unknown-linux-gnux32", X86_64, Linux, Gnu, Tier2},
        {70, "x86_64-unknown-linux-musl", X86_64, Linux, Musl, Tier2},
        {71, "x86_64-unknown-netbsd", X86_64, Netbsd, std::nullopt, Tier2},
        {72, "x86_64-unknown-redox", X86_64, Redox, std::nullopt, Tier2},
        {73, "powerpc-unknown-linux-gnuspe", Powerpc, Linux, Gnu, Tier2},
        {74, "sparc-unknown-linux-gnu", Sparc, Linux, Gnu, Tier2},
        {75, "aarch64-apple-ios-macabi", Aarch64, Ios, std::nullopt, Tier3},
        {76, "aarch64-apple-ios-sim", Aarch64, Ios, std::nullopt, Tier3},
        {77, "aarch64-apple-tvos", Aarch64, Tvos, std::nullopt, Tier3},
        {78, "aarch64-unknown-freebsd", Aarch64, Freebsd, std::nullopt, Tier3},
        {79, "aarch64-unknown-hermit", Aarch64, Hermit, std::nullopt, Tier3},
        {80, "aarch64-unknown-linux-gnu_ilp32", Aarch64, Linux, Gnu, Tier3},
        {81, "aarch64-unknown-netbsd", Aarch64, Netbsd, std::nullopt, Tier3},
        {82, "aarch64-unknown-openbsd", Aarch64, Openbsd, std::nullopt, Tier3},
        {83, "aarch64-unknown-redox", Aarch64, Redox, std::nullopt, Tier3},
        {84, "aarch64-uwp-windows-msvc", Aarch64, Windows, Msvc, Tier3},
        {85, "aarch64-wrs-vxworks", Aarch64, Vxworks, Gnu, Tier3},
        {86, "aarch64_be-unknown-linux-gnu_ilp32", Aarch64, Linux, Gnu, Tier3},
        {87, "aarch64_be-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier3},
        {88, "armv4t-unknown-linux-gnueabi", Arm, Linux, Gnu, Tier3},
        {89, "armv5te-unknown-linux-uclibceabi", Arm, Linux, Uclibc, Tier3},
        {90, "armv6-unknown-freebsd", Arm, Freebsd, std::nullopt, Tier3},
        {91, "armv6-unknown-netbsd-eabihf", Arm, Netbsd, std::nullopt, Tier3},
        {92, "armv7-apple-ios", Arm, Ios, std::nullopt, Tier3},
        {93, "armv7-unknown-freebsd", Arm, Freebsd, std::nullopt, Tier3},
        {94, "armv7-unknown-netbsd-eabihf", Arm, Netbsd, std::nullopt, Tier3},
        {95, "armv7-wrs-vxworks-eabihf", Arm, Vxworks, Gnu, Tier3},
        {96, "armv7a-none-eabihf", Arm, Unknown, std::nullopt, Tier3},
        {97, "armv7s-apple-ios", Arm, Ios, std::nullopt, Tier3},
        {98, "i386-apple-ios", X86, Ios, std::nullopt, Tier3},
        {99, "i686-apple-darwin", X86, Macos, std::nullopt, Tier3},
        {100, "i686-unknown-haiku", X86, Haiku, std::nullopt, Tier3},
        {101, "i686-unknown-netbsd", X86, Netbsd, std::nullopt, Tier3},
        {102, "i686-unknown-openbsd", X86, Openbsd, std::nullopt, Tier3},
        {103, "mips-unknown-linux-uclibc", Mips, Linux, Uclibc, Tier3},
        {104, "mipsel-unknown-linux-uclibc", Mips, Linux, Uclibc, Tier3},
        {105, "msp430-none-elf", Msp430, Unknown, std::nullopt, Tier3},
        {106, "powerpc-unknown-linux-musl", Powerpc, Linux, Musl, Tier3},
        {107, "powerpc64-unknown-linux-musl", Powerpc64, Linux, Musl, Tier3},
        {108, "powerpc64le-unknown-linux-musl", Powerpc64, Linux, Musl, Tier3},
        {109, "s390x-unknown-linux-musl", S390x, Linux, Musl, Tier3},
        {110, "sparc64-unknown-netbsd", Sparc64, Netbsd, std::nullopt, Tier3},
        {111, "x86_64-sun-solaris", X86_64, Solaris, std::nullopt, Tier3},
        {112, "x86_64-unknown-dragonfly", X86_64, Dragonfly, std::nullopt, Tier3},
        {113, "x86_64-unknown-haiku", X86_64, Haiku, std::nullopt, Tier3},
        {114, "x86_64-unknown-openbsd", X86_64, Openbsd, std::nullopt, Tier3},
    };
    const std::span<const KnownTarget> table = known_targets();
    ASSERT_EQ(table.size(), std::size(expected));
    for (const ExpectedRow& row : expected) {
        SCOPED_TRACE(row.number);
        expect_row(table[row.number - 1], row);
    }
}

std::size_t count_rows(TargetOs os) {
    return std::ranges::count_if(known_targets(),
                                 [&](const KnownTarget& row) { return row.os == os; });
}

std::size_t count_rows(TargetOs os, std::optional<TargetEnv> env) {
    return std::ranges::count_if(
        known_targets(), [&](const KnownTarget& row) { return row.os == os && row.env == env; });
}

TEST(KnownTargetTable, CountsRowsPerOsAndEnv) {
    EXPECT_EQ(known_targets().size(), 114u);
    EXPECT_EQ(count_rows(Windows), 7u);
    EXPECT_EQ(count_rows(Windows, Msvc), 5u);
    EXPECT_EQ(count_rows(Windows, Gnu), 2u);
    EXPECT_EQ(count_rows(Macos), 3u);
    EXPECT_EQ(count_rows(Macos, std::nullopt), 3u);
    EXPECT_EQ(count_rows(Linux), 46u);
    EXPECT_EQ(count_rows(Linux, Gnu), 26u);
    EXPECT_EQ(count_rows(Linux, Musl), 17u);
    EXPECT_EQ(count_rows(Linux, Uclibc), 3u);
}

TEST(KnownTargetTable, TriplesAreDistinct) {
    std::set<std::string_view> triples;
    for (const KnownTarget& row : known_targets()) {
        EXPECT_TRUE(triples.insert(row.triple).second) << row.triple;
    }
}

TEST(KnownTargetTable, TiersFollowRowRanges) {
    const std::span<const KnownTarget> table = known_targets();
    for (std::size_t number = 1; number <= table.size(); ++number) {
        const TargetTier expected = number <= 8 ? Tier1 : number <= 74 ? Tier2 : Tier3;
        EXPECT_EQ(table[number - 1].tier, expected) << "row " << number;
    }
}

TEST(FindKnownTarget, FindsEveryRowByItsOwnTriple) {
    for (const KnownTarget& row : known_targets()) {
        SCOPED_TRACE(row.triple);
        const std::string copy(row.triple);
        const std::optional<KnownTarget> found = find_known_target(copy);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->triple.data(), row.triple.data());
        expect_row(*found, {0, row.triple, row.arch, row.os, row.env, row.tier});
    }
}

TEST(FindKnownTarget, AnswersTheListedTriples) {
    const ExpectedRow cases[] = {
        {8, "x86_64-unknown-linux-gnu", X86_64, Linux, Gnu, Tier1},
        {7, "x86_64-pc-windows-msvc", X86_64, Windows, Msvc, Tier1},
        {6, "x86_64-pc-windows-gnu", X86_64, Windows, Gnu, Tier1},
        {84, "aarch64-uwp-windows-msvc", Aarch64, Windows, Msvc, Tier3},
        {9, "aarch64-apple-darwin", Aarch64, Macos, std::nullopt, Tier2},
        {10, "aarch64-apple-ios", Aarch64, Ios, std::nullopt, Tier2},
        {34, "i586-unknown-linux-musl", X86, Linux, Musl, Tier2},
        {63, "x86_64-fortanix-unknown-sgx", X86_64, Unknown, Sgx, Tier2},
        {55, "thumbv7em-none-eabihf", Thumbv7, Unknown, std::nullopt, Tier2},
        {80, "aarch64-unknown-linux-gnu_ilp32", Aarch64, Linux, Gnu, Tier3},
        {1, "aarch64-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier1},
    };
    for (const ExpectedRow& c : cases) {
        SCOPED_TRACE(c.triple);
        const std::optional<KnownTarget> found = find_known_target(c.triple);
        ASSERT_TRUE(found.has_value());
        expect_row(*found, c);
        EXPECT_EQ(found->triple.data(), known_targets()[c.number - 1].triple.data());
    }
}

TEST(FindKnownTarget, MissesTextsThatAreNotExactlyATriple) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "",
        "X86_64-unknown-linux-gnu",
        "x86_64-unknown-linux-GNU",
        "x86_64-unknown-linux-gnu\n",
        "x86_64-unknown-linux-gnu\0"sv,
        "x86_64-unknown-linux",
        "aarch64-unknown-linux-gnu_ilp",
        "x86_64-unknown-linux-gnu-x",
        "x86_64-pc-windows-gnullvm",
        "amd64-pc-windows-msvc",
        "x86_64-linux-gnu",
    };
    for (std::string_view text : cases) {
        EXPECT_FALSE(find_known_target(text).has_value()) << '"' << text << '"';
    }
}

std::string upper_case(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

TEST(FindKnownTarget, MissesEveryRowUpperCasedPaddedOrCutShort) {
    for (const KnownTarget& row : known_targets()) {
        const std::string triple(row.triple);
        const std::string variants[] = {
            upper_case(triple),
            " " + triple,
            triple + " ",
            triple.substr(0, triple.size() - 1),
        };
        for (const std::string& text : variants) {
            EXPECT_FALSE(find_known_target(text).has_value()) << '"' << text << '"';
        }
    }
}

using Libraries = std::vector<std::string>;

const Libraries linux_libraries = {"dl", "rt", "pthread", "gcc_s", "c", "m", "util"};
const Libraries macos_libraries = {"System", "resolv", "c", "m"};
const Libraries msvc_legacy = {"advapi32", "userenv", "ws2_32", "shell32", "kernel32"};
const Libraries msvc_plain = {"advapi32", "userenv", "ws2_32"};
const Libraries msvc_bcrypt = {"advapi32", "userenv", "ws2_32", "bcrypt"};
const Libraries gnu_legacy = {"advapi32", "userenv", "ws2_32",  "gcc_eh",
                              "pthread",  "shell32", "kernel32"};
const Libraries gnu_plain = {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread"};
const Libraries gnu_bcrypt = {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread", "bcrypt"};
const Libraries none = {};
const Libraries debug_runtime = {"msvcrtd"};
const Libraries release_runtime = {"msvcrt"};

// The versions below are all valid; a typo among them fails the test with an exception.
SemanticVersion version(std::string_view text) {
    return parse_semantic_version(text).value();
}

struct PlatformCase {
    std::string_view triple;
    std::string_view version;
    Libraries libraries;
    Libraries debug;
    Libraries release;
};

TEST(BuildTargetPlatform, ChoosesDefaultLibrariesByOsEnvAndVersion) {
    const PlatformCase cases[] = {
        {"x86_64-unknown-linux-gnu", "1.57.0", linux_libraries, none, none},
        {"x86_64-unknown-linux-musl", "1.20.0", linux_libraries, none, none},
        {"armv5te-unknown-linux-uclibceabi", "1.32.0", linux_libraries, none, none},
        {"aarch64-apple-darwin", "1.60.0", macos_libraries, none, none},
        {"i686-apple-darwin", "1.32.0", macos_libraries, none, none},
        {"aarch64-apple-ios", "1.60.0", none, none, none},
        {"aarch64-linux-android", "1.60.0", none, none, none},
        {"x86_64-unknown-freebsd", "1.32.0", none, none, none},
        {"wasm32-unknown-unknown", "1.57.0", none, none, none},
        {"aarch64-wrs-vxworks", "1.60.0", none, none, none},
        {"x86_64-pc-windows-msvc", "1.32.0", msvc_legacy, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.33.0-beta.1", msvc_legacy, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.33.0", msvc_plain, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.56.1", msvc_plain, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.57.0-nightly", msvc_plain, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.57.0", msvc_bcrypt, debug_runtime, release_runtime},
        {"x86_64-pc-windows-msvc", "1.57.0+build.1", msvc_bcrypt, debug_runtime, release_runtime},
        {"x86_64-pc-windows-gnu", "1.32.0", gnu_legacy, none, none},
        {"x86_64-pc-windows-gnu", "1.33.0", gnu_plain, none, none},
        {"x86_64-pc-windows-gnu", "1.56.1", gnu_plain, none, none},
        {"x86_64-pc-windows-gnu", "1.57.0", gnu_bcrypt, none, none},
        {"i686-pc-windows-gnu", "1.60.0", gnu_bcrypt, none, none},
    };
    for (const PlatformCase& c : cases) {
        SCOPED_TRACE(std::string(c.triple) + " " + std::string(c.version));
        const std::optional<KnownTarget> target = find_known_target(c.triple);
        ASSERT_TRUE(target.has_value());
        const TargetPlatform platform = build_target_platform(version(c.version), target);
        EXPECT_EQ(platform.default_libraries, c.libraries);
        EXPECT_EQ(platform.default_libraries_debug, c.debug);
        EXPECT_EQ(platform.default_libraries_release, c.release);
        ASSERT_TRUE(platform.known_target.has_value());
        EXPECT_EQ(platform.known_target->triple, c.triple);
    }
}

TEST(BuildTargetPlatform, IgnoresTheArchitectureOfWindowsTargets) {
    const std::string_view versions[] = {"1.32.0", "1.33.0-rc.1", "1.40.0", "1.57.0", "1.60.0"};
    const std::string_view triples[] = {"aarch64-uwp-windows-msvc", "i586-pc-windows-msvc",
                                        "aarch64-pc-windows-msvc", "i686-pc-windows-msvc"};
    const std::optional<KnownTarget> reference = find_known_target("x86_64-pc-windows-msvc");
    for (std::string_view text : versions) {
        const TargetPlatform expected = build_target_platform(version(text), reference);
        for (std::string_view triple : triples) {
            SCOPED_TRACE(std::string(triple) + " " + std::string(text));
            const TargetPlatform platform =
                build_target_platform(version(text), find_known_target(triple));
            EXPECT_EQ(platform.default_libraries, expected.default_libraries);
            EXPECT_EQ(platform.default_libraries_debug, expected.default_libraries_debug);
            EXPECT_EQ(platform.default_libraries_release, expected.default_libraries_release);
        }
    }
}

TEST(BuildTargetPlatform, GivesNothingForAnUnknownTriple) {
    for (std::string_view text : {"1.0.0", "1.32.0", "1.57.0", "1.60.0-nightly"}) {
        SCOPED_TRACE(text);
        const TargetPlatform platform =
            build_target_platform(version(text), find_known_target("x86_64-pc-windows-gnullvm"));
        EXPECT_EQ(platform.default_libraries, none);
        EXPECT_EQ(platform.default_libraries_debug, none);
        EXPECT_EQ(platform.default_libraries_release, none);
        EXPECT_FALSE(platform.known_target.has_value());
    }
}

struct ClassCase {
    std::string_view triple;
    PlatformClass expected;
};

TEST(PlatformClassOf, NamesTheFourWaysOfNamingArtifacts) {
    const ClassCase cases[] = {
        {"x86_64-pc-windows-msvc", PlatformClass::WindowsMsvc},
        {"aarch64-uwp-windows-msvc", PlatformClass::WindowsMsvc},
        {"x86_64-pc-windows-gnu", PlatformClass::WindowsGnu},
        {"i686-pc-windows-gnu", PlatformClass::WindowsGnu},
        {"x86_64-apple-darwin", PlatformClass::Macos},
        {"aarch64-apple-darwin", PlatformClass::Macos},
        {"x86_64-unknown-linux-gnu", PlatformClass::Other},
        {"aarch64-apple-ios", PlatformClass::Other},
        {"aarch64-wrs-vxworks", PlatformClass::Other},
        {"x86_64-uwp-windows-gnu", PlatformClass::Other},
        {"x86_64-pc-windows-gnullvm", PlatformClass::Other},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.triple);
        const TargetPlatform platform =
            build_target_platform(version("1.60.0"), find_known_target(c.triple));
        EXPECT_EQ(platform_class(platform), c.expected);
    }
}

}  // namespace
}  // namespace vandrel
