// Fixes applied around the argument parser so that every option reads exactly what the command
// line says: "--name=" gives the empty value, a flag never takes a value, and comma-separated lists
// keep their empty pieces; and a help that leaves out hidden options without a trace.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vandrel {

// A flag written with an inline value, such as "--verbose=false"; carries the flag's name.
struct FlagWithValue {
    std::string flag;
};

// The process arguments after the program name, with each "--name=" of a valued option of `app`
// (or of the subcommand being read) split into "--name" and an empty word. A flag written with
// "=" is an error.
Result<std::vector<std::string>, FlagWithValue> normalize_arguments(const CLI::App& app, int argc,
                                                                    const char* const* argv);

// Every comma-separated piece of every occurrence of `option`, in command-line order.
std::vector<std::string_view> list_values(const CLI::Option& option);

// Adds `--name` taking exactly one word, which may be given at most once.
CLI::Option* add_single_option(CLI::App& app, const std::string& name,
                               const std::string& value_name, const std::string& help);

// Adds `--name` taking one comma-separated word per occurrence, repeatable.
CLI::Option* add_list_option(CLI::App& app, const std::string& name, const std::string& value_name,
                             const std::string& help);

// Adds the flag `--name`, which may be given at most once.
CLI::Option* add_single_flag(CLI::App& app, const std::string& name, const std::string& help);

// The parser's help, in which the options of the group "" leave no trace: the parser's own
// formatter leaves them out but ends the group before them with a blank line of its own.
class HiddenOptionsFormatter : public CLI::Formatter {
  public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

  private:
    std::string make_shown_groups(const CLI::App* app, CLI::AppFormatMode mode) const;
};

}  // namespace vandrel
