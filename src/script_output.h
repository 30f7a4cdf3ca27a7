// Where generated text goes: a file descriptor, written at once or in large blocks held in a
// buffer of our own, or a string in memory for tests, fuzzing and benchmarks. Every write
// reports its own failure.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "util/io_error.h"
#include "util/result.h"
#include "util/unique_fd.h"

namespace vandrel {

// Whether an output to a descriptor writes each text at once or holds it to write in blocks.
enum class Buffering { none, blocks };

class ScriptOutput {
  public:
    // Writes to `fd`, which stays open when the output goes away (standard output).
    static ScriptOutput to_descriptor(int fd, Buffering buffering = Buffering::none);
    // Writes to `fd` and closes it when the output goes away (the out-file).
    static ScriptOutput to_owned_descriptor(UniqueFd fd, Buffering buffering = Buffering::none);
    // Appends to `sink`, which must outlive the output.
    static ScriptOutput to_memory(std::string& sink);

    // Writes all of `text` before it returns (short writes and EINTR are retried); the first
    // failing system call's error is returned. With `Buffering::blocks` the text is held, and
    // written with what came before it once the held text fills a block.
    Result<void, IoError> write(std::string_view text);

    // One formatted write.
    template <typename... Args>
    Result<void, IoError> write_format(fmt::format_string<Args...> format, Args&&... args) {
        if (sink_ != nullptr) {
            fmt::format_to(std::back_inserter(*sink_), format, std::forward<Args>(args)...);
            return {};
        }
        if (buffering_ == Buffering::blocks) {
            fmt::format_to(std::back_inserter(held_), format, std::forward<Args>(args)...);
            return write_full_block();
        }
        fmt::memory_buffer buffer;
        fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
        return write(std::string_view(buffer.data(), buffer.size()));
    }

    // Writes all that the output holds. On failure the held text is dropped: what reached the
    // descriptor stays, the rest is lost, and the error says so.
    Result<void, IoError> flush();

    // Flushes, then closes an owned descriptor and returns the error that closing reports.
    Result<void, IoError> finish();

  private:
    ScriptOutput(int fd, UniqueFd owned, std::string* sink, Buffering buffering);

    Result<void, IoError> write_full_block();

    int fd_;
    UniqueFd owned_;
    std::string* sink_;
    Buffering buffering_;
    fmt::memory_buffer held_;
};

}  // namespace vandrel
