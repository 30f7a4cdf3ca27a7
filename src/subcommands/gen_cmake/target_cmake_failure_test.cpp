/*
 * Checks what the CMake writers do when they cannot finish: a broken precondition stops the
 * process before it writes, and a failed write comes back as an error. The stops run in a
 * death-test child that writes to a file, which the parent reads afterwards. Write errors come
 * from a device that is always full, or from a pipe with a measured amount of room, so that a
 * chosen write is the first to fail. What the pipe then holds shows whether the writer went on
 * after the failure.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "exit_status.h"
#include "subcommands/gen_cmake/target_cmake.h"
#include "subcommands/gen_cmake/target_test_support.h"

namespace vandrel {
namespace {

using namespace target_test;

// Death tests write to a file, so that the parent can see what the stopped child wrote.
class TargetStopTest : public testing::Test {
  protected:
    // Empties what an earlier test or run left, because output() appends and written() reads from
    // the start. A missing file (ENOENT) is as good as an empty one.
    void SetUp() override { ASSERT_EQ(::truncate(path_.c_str(), 0) == 0 || errno == ENOENT, true); }

    ScriptOutput output() const {
        return ScriptOutput::to_owned_descriptor(
            UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600)));
    }

    std::string written() const {
        UniqueFd fd(::open(path_.c_str(), O_RDONLY));
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    std::string path_ = testing::TempDir() + "vandrel_target_stop_output";
};

TEST_F(TargetStopTest, LibraryWithoutFlavourStopsBeforeWriting) {
    // Neither flavour flag is set, the state that the asserted condition rules out. The anchors in
    // the pattern below make that message the whole of the child's stderr.
    ImportTarget target = make_target("my-lib", ImportKind{ImportKind::Form::Library});
    EXPECT_EXIT(
        {
            ScriptOutput out = output();
            (void)write_import_target(target, out, linux_platform, std::nullopt,
                                      DefaultLibraries::Include);
        },
        testing::ExitedWithCode(exit_code(ExitStatus::stop)),
        "^assertion failed: has_staticlib \\|\\| has_cdylib\n$");
    EXPECT_EQ(written(), "");
}

TEST_F(TargetStopTest, MultiConfigurationWithoutTypeStopsBeforeWriting) {
    ImportTarget target = library("my-lib", Flavours::Both);
    EXPECT_EXIT(
        {
            ScriptOutput out = output();
            (void)write_config_locations(target, out, linux_platform, ConfigurationMode::Multi,
                                         std::nullopt);
        },
        testing::ExitedWithCode(exit_code(ExitStatus::stop)), "configuration type");
    EXPECT_EQ(written(), "");
}

TEST(TargetWriteFailure, ReturnsTheErrorOfAFullDevice) {
    const ImportTarget target = library("my-lib", Flavours::Both);
    using Operation = std::function<Result<void, IoError>(ScriptOutput&)>;
    const Operation operations[] = {
        [&](ScriptOutput& out) {
            return write_import_target(target, out, linux_platform, "dev",
                                       DefaultLibraries::Include);
        },
        [&](ScriptOutput& out) {
            return write_build_call(target, out, linux_platform, std::nullopt);
        },
        [&](ScriptOutput& out) {
            return write_config_locations(target, out, windows_msvc_platform,
                                          ConfigurationMode::Multi, "Debug");
        },
    };
    // Each write to /dev/full fails with ENOSPC. `full` stays the owner and must outlive the loop,
    // since the outputs get only its number.
    UniqueFd full(::open("/dev/full", O_WRONLY));
    ASSERT_TRUE(full.valid());
    for (const Operation& operation : operations) {
        ScriptOutput out = ScriptOutput::to_descriptor(full.get());
        Result<void, IoError> result = operation(out);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, ENOSPC);
    }
}

// A non-blocking pipe filled up to `room` free bytes in its last page: a write that fits in the
// room goes through, a longer one fails with EAGAIN, and nothing is read until `drain`.
class NearlyFullPipe {
  public:
    explicit NearlyFullPipe(std::size_t room) {
        int ends[2];
        // Both ends are non-blocking: a write to the full pipe must fail and not hang, and drain()
        // must stop at an empty pipe although the write end is still open.
        EXPECT_EQ(::pipe2(ends, O_NONBLOCK), 0);
        read_end_.reset(ends[0]);
        write_end_.reset(ends[1]);
        ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
        // The kernel may grant another size than the one asked for, so the filler follows the real
        // one: capacity 4096 and room 32 give 4064 bytes. `room` must not exceed the capacity, as
        // the subtraction is unsigned.
        filler_ = static_cast<std::size_t>(::fcntl(ends[1], F_GETPIPE_SZ)) - room;
        std::string filler(filler_, 'x');
        for (std::string_view rest = filler; !rest.empty();) {
            ssize_t n = ::write(ends[1], rest.data(), rest.size());
            EXPECT_GT(n, 0);
            // EXPECT does not leave the constructor, so without this a failing write would be
            // repeated for ever.
            if (n <= 0)
                break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    int write_end() const { return write_end_.get(); }

    // Everything written after the filler.
    std::string drain() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(read_end_.get(), buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        // Reading empties the pipe, so call this once: a second call would find fewer than filler_
        // bytes and substr would throw.
        return text.substr(filler_);
    }

  private:
    UniqueFd read_end_;
    UniqueFd write_end_;
    std::size_t filler_ = 0;
};

TEST(TargetWriteFailure, FirstFailedWriteEndsTheImportBlock) {
    // Room for what should arrive and for any short item that comes later ("add_library(my-lib
    // INTERFACE)\n", the closing "\n"), never for a long one: an operation that goes on after
    // its failed write gets one of those short items through.
    constexpr std::size_t room_for_short_items = 32;
    // These two lines are 101 bytes, so their case gets a room of 133. Both go through, and the 32
    // bytes left are too few for the property line that follows.
    const std::string static_declaration =
        "add_library(my-lib-static STATIC IMPORTED GLOBAL)\n"
        "add_dependencies(my-lib-static cargo-build_my-lib)\n";
    // An executable gets no default libraries, so the build call comes next. Its first line alone,
    // 18 bytes, would fit, so the case also needs the call to arrive as one write.
    const std::string executable_declaration =
        "add_executable(my-tool IMPORTED GLOBAL)\nadd_dependencies(my-tool cargo-build_my-tool)\n";
    struct Case {
        const char* what;
        ImportTarget target;
        DefaultLibraries default_libraries;
        std::string expected;
    };
    const ImportTarget static_only = library("my-lib", Flavours::Static);
    const Case cases[] = {
        {"first write fails", static_only, DefaultLibraries::Omit, ""},
        {"default libraries fail", static_only, DefaultLibraries::Include, static_declaration},
        {"build call fails", executable("my-tool"), DefaultLibraries::Include,
         executable_declaration},
    };
    for (const Case& test : cases) {
        // With nothing expected the room is 32 bytes: the first declaration has 50 and fails,
        // while the later interface line has 30 and would show up in drain().
        NearlyFullPipe pipe(test.expected.size() + room_for_short_items);
        ScriptOutput out = ScriptOutput::to_descriptor(pipe.write_end());
        Result<void, IoError> result = write_import_target(test.target, out, linux_platform,
                                                           std::nullopt, test.default_libraries);
        ASSERT_FALSE(result.ok()) << test.what;
        EXPECT_EQ(result.error().code, EAGAIN) << test.what;
        EXPECT_EQ(pipe.drain(), test.expected) << test.what;
    }
}

}  // namespace
}  // namespace vandrel
