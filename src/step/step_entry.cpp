/*
 * Checks the process arguments, runs the cargo step or the test step on the given plan file, and
 * sends notes to standard output and a usage or step error to standard error.
 */
#include "step/step_entry.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "step/cargo_step.h"
#include "step/test_step.h"

namespace vandrel::step {
namespace {

constexpr std::string_view usage =
    "Vandrel: usage: vandrel-step cargo <plan file> | vandrel-step tests <plan file>";

void write_line(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    // Flushed at once, so that a note does not wait in the buffer while a child process writes its
    // own messages.
    std::fflush(stream);
}

}  // namespace

ExitStatus run_step_entry(int argc, const char* const* argv) {
    if (argc != 3) {
        write_line(stderr, usage);
        return ExitStatus::failure;
    }
    const std::string_view command = argv[1];
    if (command != "cargo" && command != "tests") {
        write_line(stderr, usage);
        return ExitStatus::failure;
    }
    // The check above leaves two commands, so whatever is not "cargo" is "tests" here.
    const auto step = command == "cargo" ? run_cargo_step : run_test_step;
    const Notes notes = [](std::string_view note) { write_line(stdout, note); };
    if (auto result = step(argv[2], notes); !result) {
        write_line(stderr, result.error().message);
        return ExitStatus::failure;
    }
    return ExitStatus::success;
}

}  // namespace vandrel::step
