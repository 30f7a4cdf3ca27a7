// The tool against a cargo that floods both output streams, prints one huge JSON line, or nests
// values a million deep: the output is still found and read whole, a failure carries the whole
// standard error, and nothing crashes. Every input is made by the stand-in at run time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "process_test_support.h"
#include "tool_child.h"

namespace vandrel::testing {
namespace {

constexpr std::size_t mebibyte = 1024 * 1024;
constexpr std::size_t flood_bytes = 200 * mebibyte;
constexpr std::size_t huge_line_bytes = 100 * mebibyte;
constexpr std::size_t deep_nesting = 1'000'000;
// What the stand-in writes to standard error, line after line; as a quoted string its line end
// becomes the two characters \n.
constexpr std::string_view error_line =
    "warning: stress line on standard error, 64 bytes long..........\n";
constexpr std::string_view quoted_error_line =
    "warning: stress line on standard error, 64 bytes long..........\\n";
constexpr std::string_view cargo_failure_prefix = "Error: CargoMetadata { stderr: \"";
constexpr std::string_view cargo_failure_suffix = "\" }\n";
constexpr std::string_view json_failure_prefix = "Error: Json(Error(";

VandrelRun print_root_with(const std::string& plan) {
    return run_vandrel(
        {"--manifest-path", "/stress/Cargo.toml", "--cargo", STRESS_CARGO_EXECUTABLE, "print-root"},
        {{"STRESS_CARGO", plan}});
}

// Whether `text` is `count` copies of `line` (checked without printing hundreds of megabytes).
bool is_repeated(std::string_view text, std::string_view line, std::size_t count) {
    if (text.size() != line.size() * count)
        return false;
    for (std::size_t offset = 0; offset < text.size(); offset += line.size()) {
        if (text.compare(offset, line.size(), line) != 0)
            return false;
    }
    return true;
}

TEST(Stress, JsonLineAfterFloodsOnBothStreamsIsFound) {
    const VandrelRun run = print_root_with("chatty " + std::to_string(flood_bytes) + " " +
                                           std::to_string(flood_bytes) + " 0");
    EXPECT_EQ(run.status, success_status) << run.err.substr(0, 1000);
    EXPECT_EQ(run.out, "/stress\n");
    EXPECT_EQ(run.err, "");
}

TEST(Stress, FailedRunAfterFloodsReportsTheWholeStandardError) {
    const VandrelRun run = print_root_with("chatty " + std::to_string(flood_bytes) + " " +
                                           std::to_string(flood_bytes) + " 101");
    EXPECT_EQ(run.status, failure_status);
    EXPECT_EQ(run.out, "");
    ASSERT_TRUE(run.err.starts_with(cargo_failure_prefix)) << run.err.substr(0, 1000);
    ASSERT_TRUE(run.err.ends_with(cargo_failure_suffix)) << run.err.substr(run.err.size() - 100);
    const std::string_view quoted = std::string_view(run.err).substr(
        cargo_failure_prefix.size(),
        run.err.size() - cargo_failure_prefix.size() - cargo_failure_suffix.size());
    EXPECT_TRUE(is_repeated(quoted, quoted_error_line, flood_bytes / error_line.size()))
        << "quoted standard error of " << quoted.size() << " bytes, expected "
        << flood_bytes / error_line.size() * quoted_error_line.size();
}

// Memory that runs out is not an error the tool foresees; it still ends with a report and
// status 1. The sanitizers map far more than the limit, so the case needs a plain build.
TEST(Stress, MemoryThatRunsOutEndsWithAReport) {
    if (VANDREL_TOOL_SANITIZED)
        GTEST_SKIP() << "the sanitized tool cannot run under an address space limit";
    ToolChild child{{"--manifest-path", "/stress/Cargo.toml", "--cargo", STRESS_CARGO_EXECUTABLE,
                     "print-root"}};
    child.environment = {{"STRESS_CARGO", "chatty 0 " + std::to_string(4 * flood_bytes) + " 0"}};
    child.address_space_limit = 256 * mebibyte;
    const VandrelRun run = run_tool(child);
    EXPECT_EQ(run.status, failure_status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Error: Exception(\"std::bad_alloc\")\n");
}

TEST(Stress, HugeJsonLineIsReadToItsEnd) {
    const VandrelRun run = print_root_with("huge-line " + std::to_string(huge_line_bytes));
    EXPECT_EQ(run.status, success_status) << run.err.substr(0, 1000);
    EXPECT_EQ(run.out, "/stress/end\n");
    EXPECT_EQ(run.err, "");
}

TEST(Stress, MillionDeepNestingIsAJsonError) {
    for (const char* mode : {"deep-read", "deep-unread", "deep-objects"}) {
        const VandrelRun run =
            print_root_with(std::string(mode) + " " + std::to_string(deep_nesting));
        EXPECT_EQ(run.status, failure_status) << mode << ": " << run.err.substr(0, 1000);
        EXPECT_EQ(run.out, "") << mode;
        EXPECT_TRUE(run.err.starts_with(json_failure_prefix)) << mode << ": " << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << mode << ": " << run.err;
    }
}

}  // namespace
}  // namespace vandrel::testing
