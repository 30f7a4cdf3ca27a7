// A stand-in for cargo that makes large or hostile output at run time, so that no big input is
// kept in the tree. STRESS_CARGO says what to do:
//   chatty OUT ERR STATUS  OUT bytes of lines that are not JSON on standard output and ERR bytes
//                          of error lines on standard error, in alternating chunks, then the
//                          JSON line of an empty workspace rooted at /stress; exits with STATUS.
//   huge-line BYTES        one valid JSON line of about BYTES bytes: packages that are no
//                          workspace members and an unread field, the root /stress/end last.
//   deep-read DEPTH        DEPTH nested arrays as the value of "packages";
//   deep-unread DEPTH      the same as the value of a field that the tool does not read;
//   deep-objects DEPTH     DEPTH nested objects: the whole line is one nested value.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t chunk_size = 64 * 1024;
constexpr int usage_status = 99;
// 64 bytes, so that every chunk of standard error holds whole lines.
constexpr std::string_view error_line =
    "warning: stress line on standard error, 64 bytes long..........\n";
constexpr std::string_view empty_workspace =
    R"({"packages":[],"workspace_members":[],"workspace_root":"/stress","version":1})"
    "\n";

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            std::exit(usage_status);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// `size` bytes of `line` repeated (the last copy cut short).
std::string repeated(std::string_view line, std::size_t size) {
    std::string text;
    text.reserve(size);
    while (text.size() < size)
        text.append(line.substr(0, std::min(line.size(), size - text.size())));
    return text;
}

int chatty(std::size_t out_bytes, std::size_t err_bytes, int status) {
    const std::string out_chunk =
        repeated("   Compiling stress v0.1.0 (/stress) [junk line]\n", chunk_size);
    const std::string err_chunk = repeated(error_line, chunk_size);
    while (out_bytes > 0 || err_bytes > 0) {
        const std::size_t out = std::min(out_bytes, chunk_size);
        const std::size_t err = std::min(err_bytes, chunk_size);
        write_all(STDOUT_FILENO, std::string_view(out_chunk).substr(0, out));
        write_all(STDERR_FILENO, std::string_view(err_chunk).substr(0, err));
        out_bytes -= out;
        err_bytes -= err;
    }
    write_all(STDOUT_FILENO, "\n");
    write_all(STDOUT_FILENO, empty_workspace);
    return status;
}

std::string package(std::size_t index) {
    const std::string name = "p" + std::to_string(index);
    return R"({"name":")" + name + R"(","id":"path+file:///stress/)" + name +
           R"(#0.1.0","manifest_path":"/stress/)" + name +
           R"(/Cargo.toml","targets":[{"kind":["staticlib","cdylib"],"name":")" + name +
           R"("},{"kind":["bin"],"name":")" + name + R"(-cli"}]})";
}

int huge_line(std::size_t bytes) {
    std::string text = R"({"packages":[)";
    std::size_t written = 0;
    for (std::size_t index = 0; written + text.size() < bytes / 2; ++index) {
        text += index == 0 ? "" : ",";
        text += package(index);
        if (text.size() >= chunk_size) {
            write_all(STDOUT_FILENO, text);
            written += text.size();
            text.clear();
        }
    }
    text += R"(],"workspace_members":[],"unread":")";
    written += text.size();
    write_all(STDOUT_FILENO, text);
    // Whole escape sequences only, then plain bytes up to the size.
    const std::string_view escaped = R"(0123456789abcdef\n\u00e9\")";
    const std::size_t left = bytes - std::min(bytes, written);
    write_all(STDOUT_FILENO, repeated(escaped, left / escaped.size() * escaped.size()));
    write_all(STDOUT_FILENO, std::string(left % escaped.size(), 'x'));
    write_all(STDOUT_FILENO, R"(","workspace_root":"/stress/end"})"
                             "\n");
    return 0;
}

// `head`, `depth` times `open`, `middle`, `depth` times `close`, `tail`.
int deep(std::string_view head, std::string_view open, std::string_view middle,
         std::string_view close, std::string_view tail, std::size_t depth) {
    write_all(STDOUT_FILENO, head);
    write_all(STDOUT_FILENO, repeated(open, open.size() * depth));
    write_all(STDOUT_FILENO, middle);
    write_all(STDOUT_FILENO, repeated(close, close.size() * depth));
    write_all(STDOUT_FILENO, tail);
    return 0;
}

}  // namespace

int main() {
    const char* plan = std::getenv("STRESS_CARGO");
    if (plan == nullptr)
        return usage_status;
    std::istringstream words(plan);
    std::string mode;
    std::size_t first = 0;
    std::size_t second = 0;
    int status = 0;
    words >> mode >> first;
    const std::string_view members_and_root =
        R"("workspace_members":[],"workspace_root":"/stress"})"
        "\n";
    if (mode == "chatty" && words >> second >> status)
        return chatty(first, second, status);
    if (mode == "huge-line")
        return huge_line(first);
    if (mode == "deep-read")
        return deep(R"({"packages":[)", "[", "", "]",
                    std::string("],") + std::string(members_and_root), first);
    if (mode == "deep-unread")
        return deep(R"({"packages":[],"unread":)", "[", "", "]",
                    std::string(",") + std::string(members_and_root), first);
    if (mode == "deep-objects")
        return deep("", R"({"a":)", "0", "}", "\n", first);
    return usage_status;
}
