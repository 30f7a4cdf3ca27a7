#include "util/windows_command_line.h"

namespace vandrel {
namespace {

// Where the parser ends an argument that is not in quotes.
constexpr std::string_view blanks = " \t\n\v";

bool needs_quotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(blanks) != std::string_view::npos ||
           argument.find('"') != std::string_view::npos;
}

}  // namespace

std::string quoted_windows_argument(std::string_view argument) {
    if (!needs_quotes(argument))
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a double quote, which itself takes one more.
        const std::size_t count = c == '"' ? 2 * backslashes + 1 : backslashes;
        quoted.append(count, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::optional<std::string> windows_command_line(std::span<const std::string> argv) {
    if (argv.empty() || argv[0].find('"') != std::string::npos)
        return std::nullopt;
    std::string line = "\"" + argv[0] + "\"";
    for (const std::string& argument : argv.subspan(1)) {
        line += ' ';
        line += quoted_windows_argument(argument);
    }
    return line;
}

}  // namespace vandrel
