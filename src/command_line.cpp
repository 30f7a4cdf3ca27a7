/*
 * Rewrites the argument words before CLI11 reads them, registers options with fixed rules for
 * repetition, and lays out the help text. normalize_arguments walks argv once and looks words up
 * in the app or subcommand it has reached, so the options must be registered before it runs. List
 * values are cut only after parsing, by list_values, from the words that the parser stored.
 */
#include "command_line.h"

namespace vandrel {
namespace {

bool takes_value(const CLI::Option& option) {
    return option.get_items_expected_max() > 0;
}

// The option of `app` that `word` names ("--name", "--name=value" or "-o"), if any.
const CLI::Option* named_option(const CLI::App& app, std::string_view word) {
    if (word.size() < 2 || word[0] != '-')
        return nullptr;
    std::string_view name = word.substr(0, word.find('='));
    // Clustered short flags such as "-ab" fit neither form and name no option here, so they reach
    // the parser unchanged.
    if (name.size() == 2 || name.substr(0, 2) == "--") {
        return app.get_option_no_throw(std::string(name));
    }
    return nullptr;
}

const CLI::App* named_subcommand(const CLI::App& app, std::string_view word) {
    auto found = app.get_subcommands(
        [word](const CLI::App* subcommand) { return subcommand->check_name(std::string(word)); });
    return found.empty() ? nullptr : found.front();
}

}  // namespace

Result<std::vector<std::string>, FlagWithValue> normalize_arguments(const CLI::App& app, int argc,
                                                                    const char* const* argv) {
    std::vector<std::string> words;
    const CLI::App* reading = &app;
    for (int index = 1; index < argc; ++index) {
        std::string_view word = argv[index];
        // The "--" itself is copied too. One that stands in the place of an option's value does
        // not get here, because the value is copied together with its option.
        if (word == "--") {
            words.insert(words.end(), argv + index, argv + argc);
            break;
        }
        const CLI::Option* option = named_option(*reading, word);
        const CLI::App* subcommand = option ? nullptr : named_subcommand(*reading, word);
        bool inline_value = word.find('=') != std::string_view::npos;
        if (option && !takes_value(*option) && inline_value) {
            return failure(FlagWithValue{option->get_name()});
        }
        // Only a first '=' that is also the last character counts: "--cargo=" becomes "--cargo"
        // and "", while "--cargo=a=" stays one word.
        if (option && takes_value(*option) && inline_value && word.back() == '=' &&
            word.find('=') == word.size() - 1) {
            words.emplace_back(word.substr(0, word.size() - 1));
            words.emplace_back();
            continue;
        }
        words.emplace_back(word);
        // The value is copied without being looked up, so in "--cargo help" the word "help" does
        // not select a subcommand. An option that ends the command line is left without a value,
        // for the parser to judge.
        if (option && takes_value(*option) && !inline_value && index + 1 < argc) {
            words.emplace_back(argv[++index]);
        } else if (subcommand) {
            reading = subcommand;
        }
    }
    return words;
}

// The views point into the words stored in the option, so they hold only while it exists and its
// results stay unchanged.
std::vector<std::string_view> list_values(const CLI::Option& option) {
    std::vector<std::string_view> values;
    for (const std::string& word : option.results()) {
        std::string_view rest = word;
        // A comma ends one piece and the rest is one more: "a,,b" gives "a", "" and "b", and an
        // empty word gives one empty piece.
        for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
            values.push_back(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
        values.push_back(rest);
    }
    return values;
}

CLI::Option* add_single_option(CLI::App& app, const std::string& name,
                               const std::string& value_name, const std::string& help) {
    return app.add_option(name)
        ->description(help)
        ->type_name("<" + value_name + ">")
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

CLI::Option* add_list_option(CLI::App& app, const std::string& name, const std::string& value_name,
                             const std::string& help) {
    return app.add_option(name)
        ->description(help)
        ->type_name("<" + value_name + ">...")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CLI::Option* add_single_flag(CLI::App& app, const std::string& name, const std::string& help) {
    return app.add_flag(name)->description(help)->multi_option_policy(
        CLI::MultiOptionPolicy::Throw);
}

// As the parser's own, with the groups of `app` shown through `make_shown_groups`.
std::string HiddenOptionsFormatter::make_help(const CLI::App* app, std::string name,
                                              CLI::AppFormatMode mode) const {
    if (mode == CLI::AppFormatMode::Sub)
        return make_expanded(app);
    std::string help;
    if (app->get_name().empty() && app->get_parent() != nullptr &&
        app->get_group() != "Subcommands") {
        help = app->get_group() + ':';
    }
    help += make_description(app) + make_usage(app, std::move(name)) + make_positionals(app) +
            make_shown_groups(app, mode) + make_subcommands(app, mode);
    return help + '\n' + make_footer(app);
}

// The parser's groups of options, with a blank line after each group but the last one shown.
std::string HiddenOptionsFormatter::make_shown_groups(const CLI::App* app,
                                                      CLI::AppFormatMode mode) const {
    std::vector<std::string> groups = app->get_groups();
    // The hidden group must go before the loop: if "" stayed last in the list, the comparison with
    // the last group below would put a blank line after the last visible one.
    std::erase(groups, std::string());
    std::string text;
    for (const std::string& group : groups) {
        auto options = app->get_options([app, mode, &group](const CLI::Option* option) {
            return option->get_group() == group && option->nonpositional() &&
                   (mode != CLI::AppFormatMode::Sub ||
                    (app->get_help_ptr() != option && app->get_help_all_ptr() != option));
        });
        if (options.empty())
            continue;
        text += make_group(group, false, options);
        if (group != groups.back())
            text += '\n';
    }
    return text;
}

}  // namespace vandrel
