#include "script_output.h"

#include <unistd.h>

#include <cerrno>

namespace vandrel {

ScriptOutput ScriptOutput::to_descriptor(int fd) {
    return ScriptOutput(fd, UniqueFd(), nullptr);
}

ScriptOutput ScriptOutput::to_owned_descriptor(UniqueFd fd) {
    int raw = fd.get();
    return ScriptOutput(raw, std::move(fd), nullptr);
}

ScriptOutput ScriptOutput::to_memory(std::string& sink) {
    return ScriptOutput(-1, UniqueFd(), &sink);
}

Result<void, IoError> ScriptOutput::write(std::string_view text) {
    if (sink_ != nullptr) {
        sink_->append(text);
        return {};
    }
    while (!text.empty()) {
        ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return failure(last_io_error());
        text.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

Result<void, IoError> ScriptOutput::finish() {
    if (!owned_.valid())
        return {};
    int fd = owned_.release();
    if (::close(fd) != 0)
        return failure(last_io_error());
    return {};
}

}  // namespace vandrel
