/*
 * Checks the table of target triples as data, then the three steps that use it: lookup, default
 * libraries and artifact class. The table tests combine spot rows, counts and ranges, so a row
 * that is moved, lost or changed shows up without the whole table being repeated here. The lookup
 * tests try every row and many near misses. The platform tests take their targets through
 * `find_known_target`, so they depend on the lookup and the table being right.
 */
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

// A table row with its place. `number` counts from 1, so row 8 is index 7 of the span.
struct ExpectedRow {
    std::size_t number;
    std::string_view triple;
    TargetArch arch;
    TargetOs os;
    std::optional<TargetEnv> env;
    TargetTier tier;
};

// Compares the five columns but not `number`; callers that care about the place must index the
// table themselves. The expectations do not stop the test, so one run reports every column that
// differs.
void expect_row(const KnownTarget& actual, const ExpectedRow& expected) {
    EXPECT_EQ(actual.triple, expected.triple);
    EXPECT_EQ(actual.arch, expected.arch);
    EXPECT_EQ(actual.os, expected.os);
    EXPECT_EQ(actual.env, expected.env);
    EXPECT_EQ(actual.tier, expected.tier);
}

// The edges of each tier and the rows whose columns do not follow from their triple's words.
TEST(KnownTargetTable, SpotRowsStandAtTheirPlaces) {
    // Rows 8 and 9, and 74 and 75, stand on either side of a tier boundary. Row 57 says
    // thumbv7neon but has the architecture `Arm`, and row 85 is VxWorks with the environment Gnu.
    // Inserting a row shifts the numbers of all the rows after it.
    const ExpectedRow expected[] = {
        {1, "aarch64-unknown-linux-gnu", Aarch64, Linux, Gnu, Tier1},
        {8, "x86_64-unknown-linux-gnu", X86_64, Linux, Gnu, Tier1},
        {9, "aarch64-apple-darwin", Aarch64, Macos, std::nullopt, Tier2},
        {52, "sparcv9-sun-solaris", Sparc64, Solaris, std::nullopt, Tier2},
        {57, "thumbv7neon-linux-androideabi", Arm, Android, std::nullopt, Tier2},
        {63, "x86_64-fortanix-unknown-sgx", X86_64, Unknown, Sgx, Tier2},
        {74, "sparc-unknown-linux-gnu", Sparc, Linux, Gnu, Tier2},
        {75, "aarch64-apple-ios-macabi", Aarch64, Ios, std::nullopt, Tier3},
        {85, "aarch64-wrs-vxworks", Aarch64, Vxworks, Gnu, Tier3},
        {89, "armv5te-unknown-linux-uclibceabi", Arm, Linux, Uclibc, Tier3},
        {105, "msp430-none-elf", Msp430, Unknown, std::nullopt, Tier3},
        {114, "x86_64-unknown-openbsd", X86_64, Openbsd, std::nullopt, Tier3},
    };
    const std::span<const KnownTarget> table = known_targets();
    for (const ExpectedRow& row : expected) {
        // Names the row in every failure reported from within `expect_row`, whose own lines are
        // the same for each row.
        SCOPED_TRACE(row.number);
        expect_row(table[row.number - 1], row);
    }
}

// Every architecture, operating system and environment that the model names has a row.
TEST(KnownTargetTable, UsesEveryArchitectureOsAndEnvironment) {
    // Sets drop repeats, so their sizes are the numbers of distinct values in use.
    std::set<TargetArch> arches;
    std::set<TargetOs> systems;
    std::set<TargetEnv> envs;
    for (const KnownTarget& row : known_targets()) {
        arches.insert(row.arch);
        systems.insert(row.os);
        if (row.env)
            envs.insert(*row.env);
    }
    // The enumerators count up from 0 without gaps, so the last one plus 1 is their number:
    // `X86_64` is 16, which gives 17 architectures, and the same sum gives 21 systems and 5
    // environments. An enumerator added after the last must take its place here, or it goes
    // unchecked.
    EXPECT_EQ(arches.size(), static_cast<std::size_t>(X86_64) + 1);
    EXPECT_EQ(systems.size(), static_cast<std::size_t>(Unknown) + 1);
    EXPECT_EQ(envs.size(), static_cast<std::size_t>(Uclibc) + 1);
}

std::size_t count_rows(TargetOs os) {
    return static_cast<std::size_t>(std::ranges::count_if(
        known_targets(), [&](const KnownTarget& row) { return row.os == os; }));
}

// Passing `std::nullopt` counts the rows that have no environment; it does not mean any
// environment. The overload above is the one that ignores the column.
std::size_t count_rows(TargetOs os, std::optional<TargetEnv> env) {
    return static_cast<std::size_t>(std::ranges::count_if(
        known_targets(), [&](const KnownTarget& row) { return row.os == os && row.env == env; }));
}

// The counts per environment add up to the count per system: 5 + 2 = 7 for Windows and 26 + 17 + 3
// = 46 for Linux. A row with an unexpected environment therefore breaks one of the sums.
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
        // The lookup returns the first match, so a second row with the same triple could never be
        // found. `insert` reports false for such a repeat.
        EXPECT_TRUE(triples.insert(row.triple).second) << row.triple;
    }
}

TEST(KnownTargetTable, TiersFollowRowRanges) {
    const std::span<const KnownTarget> table = known_targets();
    for (std::size_t number = 1; number <= table.size(); ++number) {
        // Rows 1 to 8 are the first tier, 9 to 74 the second, and 75 to the end the third. A new
        // row must go inside the range of its tier, and the bounds here move with it.
        const TargetTier expected = number <= 8 ? Tier1 : number <= 74 ? Tier2 : Tier3;
        EXPECT_EQ(table[number - 1].tier, expected) << "row " << number;
    }
}

TEST(FindKnownTarget, FindsEveryRowByItsOwnTriple) {
    for (const KnownTarget& row : known_targets()) {
        SCOPED_TRACE(row.triple);
        // The copy has the same text at another address, so a lookup that compared pointers would
        // fail here.
        const std::string copy(row.triple);
        const std::optional<KnownTarget> found = find_known_target(copy);
        ASSERT_TRUE(found.has_value());
        // Equal addresses show that the result views the table's static text and not `copy`, which
        // is gone at the end of this round.
        EXPECT_EQ(found->triple.data(), row.triple.data());
        // The 0 only fills the place of `number`, which `expect_row` does not read.
        expect_row(*found, {0, row.triple, row.arch, row.os, row.env, row.tier});
    }
}

TEST(FindKnownTarget, AnswersTheListedTriples) {
    // Includes triples that are the beginning of a longer one or close to a neighbour, such as row
    // 1 and row 80, which differ just by the ending `_ilp32`.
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
        // Checks the place as well as the columns: the text must be that of row `number` itself.
        EXPECT_EQ(found->triple.data(), known_targets()[c.number - 1].triple.data());
    }
}

TEST(FindKnownTarget, MissesTextsThatAreNotExactlyATriple) {
    using namespace std::string_view_literals;
    // One entry needs the `sv` suffix: it keeps the trailing NUL, giving a view of 25 characters.
    // Without it the view would stop at the NUL, equal the real triple of 24 characters, and be
    // found. The other entries change case, add or drop text, or are plausible triples without a
    // row.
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
    // The cast to `unsigned char` is needed because `std::toupper` is undefined for a negative
    // value other than EOF, which a plain `char` can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

TEST(FindKnownTarget, MissesEveryRowUpperCasedPaddedOrCutShort) {
    for (const KnownTarget& row : known_targets()) {
        const std::string triple(row.triple);
        // Each triple contains a lower-case letter, so the first variant always differs from it.
        // Cutting off the last character must not yield another row's triple either, which holds
        // for the present table and has to hold for new rows.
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

// These lists are written out again rather than taken from the code under test, so a change there
// has to be repeated here on purpose. Vectors compare element by element, which makes the order
// part of the expectation.
const Libraries linux_libraries = {"dl", "rt", "pthread", "gcc_s", "c", "m", "util"};
const Libraries macos_libraries = {"System", "resolv", "c", "m"};
// The suffixes name the version ranges: legacy is below 1.33.0, plain runs from there to below
// 1.57.0, and bcrypt is from 1.57.0 on.
const Libraries msvc_legacy = {"advapi32", "userenv", "ws2_32", "shell32", "kernel32"};
const Libraries msvc_plain = {"advapi32", "userenv", "ws2_32"};
const Libraries msvc_bcrypt = {"advapi32", "userenv", "ws2_32", "bcrypt"};
// The names for the Gnu environment come before the legacy ones, in the order in which the code
// appends them.
const Libraries gnu_legacy = {"advapi32", "userenv", "ws2_32",  "gcc_eh",
                              "pthread",  "shell32", "kernel32"};
const Libraries gnu_plain = {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread"};
const Libraries gnu_bcrypt = {"advapi32", "userenv", "ws2_32", "gcc_eh", "pthread", "bcrypt"};
const Libraries none = {};
// Expected for Msvc targets alone, at every version; Gnu targets leave the debug and release lists
// empty.
const Libraries debug_runtime = {"msvcrtd"};
const Libraries release_runtime = {"msvcrt"};

// The versions below are all valid; a typo among them fails the test with an exception.
SemanticVersion version(std::string_view text) {
    return parse_semantic_version(text).value();
}

// `libraries` is what every build links, while `debug` and `release` hold what is added for one
// configuration.
struct PlatformCase {
    std::string_view triple;
    std::string_view version;
    Libraries libraries;
    Libraries debug;
    Libraries release;
};

TEST(BuildTargetPlatform, ChoosesDefaultLibrariesByOsEnvAndVersion) {
    // The Windows versions stand on both sides of each bound. 1.33.0-beta.1 still counts as before
    // 1.33.0 and 1.57.0-nightly as before 1.57.0, while the build part of 1.57.0+build.1 does not
    // change the order. The VxWorks row has the environment Gnu and still gets nothing, since the
    // system is looked at first.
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
        // Stops at a triple the table lacks; otherwise the platform would be empty and the
        // failures below would hide the reason.
        ASSERT_TRUE(target.has_value());
        const TargetPlatform platform = build_target_platform(version(c.version), target);
        EXPECT_EQ(platform.default_libraries, c.libraries);
        EXPECT_EQ(platform.default_libraries_debug, c.debug);
        EXPECT_EQ(platform.default_libraries_release, c.release);
        // Checked for the cases with empty lists too: a recognised target is recorded even when it
        // has no default libraries.
        ASSERT_TRUE(platform.known_target.has_value());
        EXPECT_EQ(platform.known_target->triple, c.triple);
    }
}

TEST(BuildTargetPlatform, IgnoresTheArchitectureOfWindowsTargets) {
    // Each of the three version ranges is represented, so the comparison with the reference covers
    // all the lists an Msvc target can get.
    const std::string_view versions[] = {"1.32.0", "1.33.0-rc.1", "1.40.0", "1.57.0", "1.60.0"};
    const std::string_view triples[] = {"aarch64-uwp-windows-msvc", "i586-pc-windows-msvc",
                                        "aarch64-pc-windows-msvc", "i686-pc-windows-msvc"};
    // The other triples are compared with this one rather than with written lists: they share its
    // system and environment and differ in architecture, vendor or tier.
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

// The failed lookup goes straight into `build_target_platform` as an empty optional. The triple
// reads like a Windows one, and the versions lie in ranges where Windows would get libraries, so
// any guess from its words would show.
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
    // The last two triples name Windows but have no row, so they fall to `Other`. The VxWorks
    // triple does have a row, with the environment Gnu, and must not be taken for `WindowsGnu`;
    // iOS must not be taken for macOS.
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
        // One version is enough here, because the class is read from the stored row alone. The
        // lookup result is passed on unchecked so that unknown triples can be cases too.
        const TargetPlatform platform =
            build_target_platform(version("1.60.0"), find_known_target(c.triple));
        EXPECT_EQ(platform_class(platform), c.expected);
    }
}

}  // namespace
}  // namespace vandrel
