// The command line of a Windows process, which receives one text instead of a list of
// arguments: the arguments joined so that the C runtime's parser of the started program splits
// them back exactly. Plain C++, so that the rules are tested on every system.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vandrel {

// One argument after the program name, quoted where the parser needs it: in double quotes when
// it is empty or holds a blank or a double quote, with every double quote and the backslashes
// before it, or before the closing quote, escaped by a backslash each.
std::string quoted_windows_argument(std::string_view argument);

// The program name `argv[0]` in double quotes (the parser reads it up to the next double quote,
// backslashes as they are) and the quoted arguments, separated by one blank each. None when
// `argv` is empty or the program name holds a double quote, which no Windows file name does
// and no command line can carry.
std::optional<std::string> windows_command_line(std::span<const std::string> argv);

}  // namespace vandrel
