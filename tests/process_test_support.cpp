#include "process_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "process_runner.h"

namespace vandrel::testing {
namespace {

constexpr int signal_status_base = 128;

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Sets environment variables for its lifetime and restores what was there before.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(const std::vector<EnvironmentVariable>& variables) {
        for (const auto& variable : variables) {
            const char* old = ::getenv(variable.name.c_str());
            saved_.push_back({variable.name, old ? std::optional<std::string>(old) : std::nullopt});
            ::setenv(variable.name.c_str(), variable.value.c_str(), 1);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved) {
            if (saved->value) {
                ::setenv(saved->name.c_str(), saved->value->c_str(), 1);
            } else {
                ::unsetenv(saved->name.c_str());
            }
        }
    }

  private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

}  // namespace

FakeCargo::FakeCargo() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fake-cargo-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create " << pattern;
    directory_ = pattern;
}

FakeCargo::~FakeCargo() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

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

bool FakeCargo::started() const {
    return std::filesystem::exists(directory_ / "argv");
}

void FakeCargo::forget_run() const {
    std::error_code ignored;
    std::filesystem::remove(directory_ / "argv", ignored);
}

std::vector<std::string> FakeCargo::arguments() const {
    std::vector<std::string> arguments;
    const std::string recorded = read_file(directory_ / "argv").value_or("");
    for (std::size_t start = 0; start < recorded.size();) {
        const std::size_t end = recorded.find('\0', start);
        if (start > 0)
            arguments.push_back(recorded.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

void FakeCargo::write(std::string_view name, std::string_view bytes) const {
    std::ofstream file(directory_ / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << (directory_ / name);
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<std::string> argv{VANDREL_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ScopedEnvironment scoped(environment);
    auto output = run_process(argv);
    if (!output) {
        ADD_FAILURE() << "cannot run " << VANDREL_EXECUTABLE << ": "
                      << debug_description(output.error());
        return {};
    }
    VandrelRun run;
    run.out = std::string(output.value().stdout_bytes.view());
    run.err = std::move(output.value().stderr_bytes);
    const ChildStatus status = output.value().status;
    run.status =
        status.kind == ChildStatus::Kind::exited ? status.value : signal_status_base + status.value;
    return run;
}

VandrelRun run_vandrel(const std::vector<std::string>& arguments, const FakeCargo& cargo,
                       const std::vector<EnvironmentVariable>& environment) {
    std::vector<EnvironmentVariable> variables{{"FAKE_CARGO_DIR", cargo.directory().string()}};
    variables.insert(variables.end(), environment.begin(), environment.end());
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
