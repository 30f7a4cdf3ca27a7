// Where generated text goes: a file descriptor written at once (no buffer of our own), or a
// string in memory for tests, fuzzing and benchmarks. Every write reports its own failure.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "util/io_error.h"
#include "util/result.h"
#include "util/unique_fd.h"

namespace vandrel {

class ScriptOutput {
  public:
    // Writes to `fd`, which stays open when the output goes away (standard output).
    static ScriptOutput to_descriptor(int fd);
    // Writes to `fd` and closes it when the output goes away (the out-file).
    static ScriptOutput to_owned_descriptor(UniqueFd fd);
    // Appends to `sink`, which must outlive the output.
    static ScriptOutput to_memory(std::string& sink);

    // Writes all of `text` before it returns (short writes and EINTR are retried); the first
    // failing system call's error is returned.
    Result<void, IoError> write(std::string_view text);

    // Closes an owned descriptor and returns the error that closing reports; an output that does
    // not own its descriptor has nothing to finish.
    Result<void, IoError> finish();

    // One formatted write.
    template <typename... Args>
    Result<void, IoError> write_format(fmt::format_string<Args...> format, Args&&... args) {
        fmt::memory_buffer buffer;
        fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
        return write(std::string_view(buffer.data(), buffer.size()));
    }

  private:
    ScriptOutput(int fd, UniqueFd owned, std::string* sink)
        : fd_(fd), owned_(std::move(owned)), sink_(sink) {}

    int fd_;
    UniqueFd owned_;
    std::string* sink_;
};

}  // namespace vandrel
