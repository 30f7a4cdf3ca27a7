/*
 * Runs the program from its arguments to an exit status. The command line is built and parsed
 * first, then cargo's metadata is queried, and only then does the chosen subcommand run on the
 * resulting context. Help, version and argument errors therefore end the run before cargo is asked
 * for anything. Failures that come back as values, and exceptions that escape, go through report,
 * which writes one description to standard error and gives the failure status.
 */
#include "entry.h"

#include <fmt/format.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "command_line.h"
#include "fatal.h"
#include "metadata_query.h"
#include "run_context.h"
#include "script_output.h"
#include "subcommands/gen_cmake.h"
#include "subcommands/gen_cmake/options.h"
#include "util/quoted.h"
#include "util/utf8.h"

namespace vandrel {
namespace {

constexpr const char* display_name = "Vandrel";
constexpr const char* version_text = "Vandrel 0.1";
constexpr const char* about_text = "Generates CMake files for Cargo projects";
constexpr const char* author_line = "Written by the Vandrel developers <vandrel@example.org>";
constexpr const char* no_subcommand_message =
    "A subcommand is required: print-root or gen-cmake\nRun with --help for more information.\n";

// The app owns the options and the print-root subcommand, so the plain pointers hold only while it
// lives. Because the app sits on the heap, returning or moving this struct leaves them valid, as
// well as the reference to the app that the help callback keeps.
struct CommandLine {
    std::unique_ptr<CLI::App> app;
    CLI::Option* manifest_path;
    CLI::Option* cargo;
    CLI::App* print_root;
    GenCmakeCommand gen_cmake;
};

// "help [SUBCOMMAND]" prints help and ends the process before the required options are checked.
void add_help_subcommand(CLI::App& app) {
    CLI::App* help = app.add_subcommand("help", "Print this help, or the help of a subcommand");
    std::vector<std::string> names;
    // The accepted names are collected here once, so this function must run after the other
    // subcommands are added. "help" is already registered and is among them.
    for (const CLI::App* subcommand : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(subcommand->get_name());
    }
    CLI::Option* name = help->add_option("subcommand")
                            ->description("The subcommand to describe")
                            ->check(CLI::IsMember(names));
    help->parse_complete_callback([&app, name] {
        // Through the described command's formatter: App::help() would describe the selected
        // `help` subcommand.
        const CLI::App* described = &app;
        std::string usage_name = app.get_name();
        if (name->count() > 0) {
            // The membership check on the option has already refused unknown names, so this lookup
            // finds its subcommand.
            described = app.get_subcommand(name->results().front());
            usage_name += " " + described->get_name();
        }
        std::cout << described->get_formatter()->make_help(described, usage_name,
                                                           CLI::AppFormatMode::Normal)
                  << std::flush;
        std::exit(exit_code(ExitStatus::success));
    });
}

CommandLine build_command_line() {
    CommandLine line;
    line.app = std::make_unique<CLI::App>(about_text, display_name);
    CLI::App& app = *line.app;
    app.set_version_flag("-V,--version", version_text);
    app.footer(author_line);
    // The minimum is 0 so that a missing subcommand passes the parser and gets its own message at
    // the end of run.
    app.require_subcommand(0, 1);
    line.manifest_path = add_single_option(app, "--manifest-path", "Cargo.toml",
                                           "Specifies the target Cargo project")
                             ->required();
    line.cargo =
        add_single_option(app, "--cargo", "EXECUTABLE", "Path to the cargo executable to use")
            ->required();
    add_single_flag(app, "--verbose", "Request verbose output");
    line.print_root = app.add_subcommand("print-root");
    line.gen_cmake = gen_cmake_subcommand();
    app.add_subcommand(line.gen_cmake.app);
    add_help_subcommand(app);
    return line;
}

// Parses the arguments; returns the exit status when the parser has already ended the run.
std::optional<ExitStatus> parse(CommandLine& line, int argc, const char* const* argv) {
    CLI::App& app = *line.app;
    try {
        auto words = normalize_arguments(app, argc, argv);
        // Thrown inside the try block, so a flag with a value is printed and given a status the
        // same way as the parser's own errors.
        if (!words)
            throw CLI::ArgumentMismatch::FlagOverride(words.error().flag);
        // The parser takes its vector from the back, so the words go in last first: "--cargo x
        // print-root" is handed over as "print-root", "x", "--cargo".
        std::reverse(words.value().begin(), words.value().end());
        app.parse(words.value());
        // Both options are required, so after a successful parse each has a first result to read.
        for (const CLI::Option* option : {line.manifest_path, line.cargo}) {
            if (find_utf8_error(option->results().front())) {
                throw CLI::ValidationError(option->get_name(), "the value is not valid UTF-8");
            }
        }
    } catch (const CLI::ParseError& error) {
        // Help and version requests arrive here as exceptions too. The parser prints their text
        // and returns 0 for them, while its various error codes all become the one failure status.
        return app.exit(error) == 0 ? ExitStatus::success : ExitStatus::failure;
    }
    return std::nullopt;
}

// The line is put together first and handed over in a single write. A failure of that write is
// dropped, since standard error is itself the place for reports.
ExitStatus report(std::string_view description) {
    std::string text = "Error: ";
    text += description;
    text += '\n';
    (void)ScriptOutput::to_descriptor(STDERR_FILENO).write(text);
    return ExitStatus::failure;
}

ExitStatus print_root(const RunContext& context) {
    // The module reads the root into a CMake variable, which cannot hold a NUL.
    if (context.metadata.workspace_root.find('\0') != std::string_view::npos) {
        fatal(
            fmt::format("The workspace root {} holds a NUL character, which cannot be "
                        "represented in CMake.",
                        quoted(context.metadata.workspace_root)));
    }
    std::string line(context.metadata.workspace_root);
    line += '\n';
    // With SIGPIPE ignored, a reader that has closed the pipe shows up here as a write error.
    auto written = ScriptOutput::to_descriptor(STDOUT_FILENO).write(line);
    if (!written)
        return report(debug_description(written.error()));
    return ExitStatus::success;
}

ExitStatus run(int argc, const char* const* argv) {
    CommandLine line = build_command_line();
    if (auto parsed = parse(line, argc, argv))
        return *parsed;

    auto metadata = query_workspace_metadata(line.cargo->results().front(),
                                             line.manifest_path->results().front());
    if (!metadata)
        return report(debug_description(metadata.error()));
    RunContext context{std::move(metadata).value()};

    if (line.gen_cmake.app->parsed()) {
        GenerationOptions options = read_generation_options(line.gen_cmake);
        // Whatever run_gen_cmake returns is described as an error, so coming back from it gives
        // the failure status.
        return report(debug_description(run_gen_cmake(context, options)));
    }
    if (line.print_root->parsed())
        return print_root(context);
    (void)ScriptOutput::to_descriptor(STDERR_FILENO).write(no_subcommand_message);
    return ExitStatus::failure;
}

}  // namespace

ExitStatus run_entry(int argc, const char* const* argv) {
#ifdef SIGPIPE  // Windows has none: a write to a closed pipe fails there anyway
    // The default action would end the process silently at a write to a closed pipe; ignored, the
    // write fails and can be reported. This has to precede the first write.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Errors travel as values; an exception here is unforeseen (memory ran out, say), and it is
    // reported like any error rather than ending the process through std::terminate.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // An exception with the text x is reported as: Error: Exception("x").
        return report(fmt::format("Exception({})", quoted(error.what())));
    } catch (...) {
        return report("Exception");
    }
}

}  // namespace vandrel
