/*
 * Drives the built tool as a child process and plays cargo's part through files in a scratch
 * directory. The chained setters each leave instruction files there, and the fake cargo's records
 * are read back from `runs`, `argv` and `environment`. A run changes this process's own
 * environment, lets the child inherit it, then puts it back. That environment is shared by the
 * whole process, so runs must not overlap on several threads.
 */
#include "process_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "util/paths.h"
#include "util/process_runner.h"

#ifdef _WIN32
#include <windows.h>

#include "util/wide_text.h"
#else
#include <stdlib.h>
#endif

namespace vandrel::testing {
namespace {

// Random names to try for a scratch directory before giving up.
constexpr int scratch_attempts = 100;

#ifdef _WIN32

// The process's own environment, which the programs it starts inherit.
std::optional<std::string> environment_value(const std::string& name) {
    const std::wstring wide_name = wide_from_utf8(name);
    // With no buffer the call returns the size needed, terminator included: 4 for "abc", 1 for a
    // variable that is set but empty, 0 for one that is not set.
    std::wstring value(::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0), L'\0');
    if (value.empty())
        return std::nullopt;
    // The second call returns the length without the terminator, so "abc" shrinks from 4
    // characters to 3 and an empty value from 1 to 0.
    value.resize(::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                           static_cast<DWORD>(value.size())));
    return utf8_from_wide(value);
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    // A null pointer removes the variable, while a pointer to an empty string sets it to nothing;
    // hence the test of `value` and not of its text.
    const std::wstring wide_value = wide_from_utf8(value.value_or(""));
    ::SetEnvironmentVariableW(wide_from_utf8(name).c_str(), value ? wide_value.c_str() : nullptr);
}

#else

std::optional<std::string> environment_value(const std::string& name) {
    const char* value = ::getenv(name.c_str());
    // The text is copied at once, because a later `setenv` may invalidate the pointer that
    // `getenv` gave.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

#endif

// Sets environment variables for its lifetime and restores what was there before.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(const std::vector<EnvironmentVariable>& variables) {
        for (const auto& variable : variables) {
            // Saved before it is set, and once per entry: a name given twice saves the original
            // first and the first new value second.
            saved_.push_back({variable.name, environment_value(variable.name)});
            set_environment(variable.name, variable.value);
        }
    }
    // A copy would restore the same variables a second time.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        // Backwards, so that for a name given twice the original value is the last one written.
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
            set_environment(saved->name, saved->value);
    }

  private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

}  // namespace

// A name that no other directory has: creating the directory fails when one does.
ScratchDirectory::ScratchDirectory() {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < scratch_attempts; ++attempt) {
        path_ = temporary / ("vandrel-test-" + std::to_string(random()));
        std::error_code error;
        // False both for a name already taken and for an error; either way the next random name is
        // tried.
        if (std::filesystem::create_directory(path_, error))
            return;
    }
    ADD_FAILURE() << "cannot create a directory in " << temporary;
}

ScratchDirectory::~ScratchDirectory() {
    // The overload with an error code does not throw for a file that cannot be removed, as a
    // destructor must not.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string read_file(const std::filesystem::path& path) {
    // Binary, so that the NUL bytes and line ends of the fake cargo's records arrive unchanged.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

FakeCargo::FakeCargo() = default;
FakeCargo::~FakeCargo() = default;

FakeCargo& FakeCargo::prints(std::string_view stdout_bytes) {
    write("stdout", stdout_bytes);
    return *this;
}

FakeCargo& FakeCargo::prints_to_stderr(std::string_view stderr_bytes) {
    write("stderr", stderr_bytes);
    return *this;
}

FakeCargo& FakeCargo::exits_with(int status) {
    write("exit_status", std::to_string(status));
    return *this;
}

FakeCargo& FakeCargo::dies_of(int signal) {
    write("signal", std::to_string(signal));
    return *this;
}

FakeCargo& FakeCargo::floods(std::size_t bytes) {
    write("flood", std::to_string(bytes));
    return *this;
}

FakeCargo& FakeCargo::sleeps() {
    write("sleep", "");
    return *this;
}

FakeCargo& FakeCargo::prints_in_run(std::size_t run, std::string_view stdout_bytes) {
    // For run 2 this is the file `stdout.2`, beside the `stdout` that `prints` writes.
    write("stdout." + std::to_string(run), stdout_bytes);
    return *this;
}

FakeCargo& FakeCargo::lists(std::string_view tests, std::string_view ignored_tests) {
    write("list", tests);
    write("list_ignored", ignored_tests);
    return *this;
}

FakeCargo& FakeCargo::reports_environment(const std::vector<std::string>& names) {
    std::string lines;
    for (const auto& name : names)
        lines += name + "\n";
    write("report_env", lines);
    return *this;
}

// Splits the log into records: folder, program name and arguments, each ended by NUL, then a
// newline. "/ws\0cargo\0build\0\n" gives the folder "/ws" and the one argument "build".
std::vector<FakeCargo::Run> FakeCargo::runs() const {
    std::vector<Run> runs;
    const std::string log = read_file(directory() / "runs");
    for (std::size_t start = 0; start < log.size();) {
        // The length 2 is spelled out because the pattern starts with NUL, where a plain C string
        // would end.
        const std::size_t end = log.find(std::string_view("\0\n", 2), start);
        // A last record without its end mark is left out.
        if (end == std::string::npos)
            break;
        std::vector<std::string> fields;
        // `end` is the NUL of the last field, so `<=` keeps a last argument that is empty.
        for (std::size_t at = start; at <= end;) {
            const std::size_t field_end = log.find('\0', at);
            fields.push_back(log.substr(at, field_end - at));
            at = field_end + 1;
        }
        Run run{fields.at(0), {}};
        // Skips the folder and the program name; a record therefore needs at least these two
        // fields.
        run.arguments.assign(fields.begin() + 2, fields.end());
        runs.push_back(std::move(run));
        start = end + 2;
    }
    return runs;
}

std::string FakeCargo::reported_environment() const {
    return read_file(directory() / "environment");
}

bool FakeCargo::started() const {
    return std::filesystem::exists(directory() / "argv");
}

void FakeCargo::forget_run() const {
    std::error_code ignored;
    // Only `argv` goes. `runs` and `environment` keep growing over all the runs of one FakeCargo.
    std::filesystem::remove(directory() / "argv", ignored);
}

std::vector<std::string> FakeCargo::arguments() const {
    std::vector<std::string> arguments;
    const std::string recorded = read_file(directory() / "argv");
    for (std::size_t start = 0; start < recorded.size();) {
        const std::size_t end = recorded.find('\0', start);
        // The entry at offset 0 is the program name: "cargo\0build\0" gives just "build".
        if (start > 0)
            arguments.push_back(recorded.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void FakeCargo::write(const std::string& name, std::string_view bytes) const {
    // Opening truncates, so calling the same setter again replaces the earlier instruction.
    std::ofstream file(directory() / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << (directory() / name);
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<std::string> argv{VANDREL_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Must live until `run_process` has started the child, which takes its environment from this
    // process.
    const ScopedEnvironment scoped(environment);
    auto output = run_process(argv);
    if (!output) {
        ADD_FAILURE() << "cannot run " << VANDREL_EXECUTABLE << ": "
                      << debug_description(output.error());
        // The status stays -1, which is no exit status of the tool.
        return {};
    }
    VandrelRun run;
    run.out = std::string(output.value().stdout_bytes.view());
    run.err = std::move(output.value().stderr_bytes);
    const ChildStatus status = output.value().status;
    // An exit with 1 gives 1; an end by signal 9 gives 128 + 9 = 137.
    run.status =
        status.kind == ChildStatus::Kind::exited ? status.value : signal_status_base + status.value;
    return run;
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments, const FakeCargo& cargo,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<EnvironmentVariable> variables{{"FAKE_CARGO_DIR", utf8_of(cargo.directory())}};
    // The caller's variables come later and are set later, so they win over an entry of the same
    // name.
    variables.insert(variables.end(), environment.begin(), environment.end());
    // Without this, `started` could answer for an earlier run with the same FakeCargo.
    cargo.forget_run();
    VandrelRun run = run_vandrel(arguments, variables);
    run.cargo_started = cargo.started();
    return run;
}

std::vector<std::string> with_fake_cargo(std::string_view manifest,
                                         const std::vector<std::string>& subcommand) {
    std::vector<std::string> arguments{"--manifest-path", std::string(manifest), "--cargo",
                                       std::string(fake_cargo_program)};
    arguments.insert(arguments.end(), subcommand.begin(), subcommand.end());
    return arguments;
}

}  // namespace vandrel::testing
