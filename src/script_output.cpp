#include "script_output.h"

#include <unistd.h>

#include "util/descriptor_io.h"

namespace vandrel {
namespace {

// A script of a few hundred targets leaves in a handful of writes, while a reader on a pipe
// still gets it piece by piece as the run goes on.
constexpr std::size_t block_size = 64 * 1024;

Result<void, IoError> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        std::size_t written = 0;
        VANDREL_TRY_ASSIGN(written, write_some(fd, text));
        text.remove_prefix(written);
    }
    return {};
}

}  // namespace

ScriptOutput::ScriptOutput(int fd, UniqueFd owned, std::string* sink, Buffering buffering)
    : fd_(fd), owned_(std::move(owned)), sink_(sink), buffering_(buffering) {
    // Room for a full block and the item that fills it, so that the held text is not moved.
    if (buffering_ == Buffering::blocks)
        held_.reserve(2 * block_size);
}

ScriptOutput ScriptOutput::to_descriptor(int fd, Buffering buffering) {
    return ScriptOutput(fd, UniqueFd(), nullptr, buffering);
}

ScriptOutput ScriptOutput::to_owned_descriptor(UniqueFd fd, Buffering buffering) {
    int raw = fd.get();
    return ScriptOutput(raw, std::move(fd), nullptr, buffering);
}

ScriptOutput ScriptOutput::to_memory(std::string& sink) {
    return ScriptOutput(-1, UniqueFd(), &sink, Buffering::none);
}

Result<void, IoError> ScriptOutput::write(std::string_view text) {
    if (sink_ != nullptr) {
        sink_->append(text);
        return {};
    }
    if (buffering_ == Buffering::none)
        return write_all(fd_, text);
    held_.append(text);
    return write_full_block();
}

Result<void, IoError> ScriptOutput::flush() {
    auto written = write_all(fd_, std::string_view(held_.data(), held_.size()));
    held_.clear();
    return written;
}

Result<void, IoError> ScriptOutput::finish() {
    VANDREL_TRY(flush());
    if (!owned_.valid())
        return {};
    int fd = owned_.release();
    if (::close(fd) != 0)
        return failure(last_io_error());
    return {};
}

Result<void, IoError> ScriptOutput::write_full_block() {
    if (held_.size() < block_size)
        return {};
    return flush();
}

}  // namespace vandrel
