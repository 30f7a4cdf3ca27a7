/*
 * Measures how fast the script writers produce text, with no file involved. A TargetSet builds
 * made-up import targets once per benchmark run, and each timed iteration then writes the whole
 * script for them into the same string. The targets refer to texts and records that the set owns,
 * so the set has to live as long as the writing goes on.
 */
#include "script_benchmarks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "script_output.h"
#include "subcommands/gen_cmake/platform.h"
#include "subcommands/gen_cmake/target_cmake.h"
#include "util/semantic_version.h"

namespace vandrel {
namespace {

constexpr std::array<int, 3> target_counts = {10, 100, 1000};
constexpr std::string_view toolchain_version = "1.95.0";
constexpr std::string_view target_triple = "x86_64-unknown-linux-gnu";
constexpr std::string_view configuration_type = "Release";

constexpr std::array<std::string_view, 1> static_kind = {"staticlib"};
constexpr std::array<std::string_view, 1> shared_kind = {"cdylib"};
constexpr std::array<std::string_view, 2> both_kinds = {"staticlib", "cdylib"};
constexpr std::array<std::string_view, 1> executable_kind = {"bin"};
// Spans over the arrays above, picked by index modulo 4: index 0 is a static library, 1 a shared
// one, 2 both, 3 an executable, and 4 starts again.
constexpr std::array<std::span<const std::string_view>, 4> kind_cycle = {
    static_kind, shared_kind, both_kinds, executable_kind};

// Import targets shaped like a generated workspace's members: one target per package, the
// four import kinds in turn. Deques keep every text and record where the views expect them.
class TargetSet {
  public:
    explicit TargetSet(int count) {
        for (int index = 0; index < count; ++index)
            add(index);
    }

    const std::vector<ImportTarget>& targets() const { return targets_; }

  private:
    void add(int index) {
        const std::string& name = texts_.emplace_back(fmt::format("vw_crate_{:04}", index));
        const std::string& id = texts_.emplace_back(fmt::format(
            "path+file:///home/user/workspace/crates/{0}#{0}@0.{1}.{2}", name, index % 7, index));
        const std::string& manifest =
            texts_.emplace_back(fmt::format("/home/user/workspace/crates/{}/Cargo.toml", name));
        // The package's span points at this stored record, so it has to be in the deque before the
        // package is made.
        const TargetRecord& target = records_.emplace_back(
            TargetRecord{name, kind_cycle[static_cast<std::size_t>(index) % kind_cycle.size()]});
        auto package = std::make_shared<const PackageRecord>(
            PackageRecord{name, id, manifest, std::span<const TargetRecord>(&target, 1)});
        // A target for which no import comes back is left out of the set.
        if (auto import = classify_target(std::move(package), target))
            targets_.push_back(std::move(*import));
    }

    std::deque<std::string> texts_;
    std::deque<TargetRecord> records_;
    // Declared last and so destroyed first, before the texts and records that its targets refer
    // to.
    std::vector<ImportTarget> targets_;
};

// The body of the script, in the order the generation run writes it, for one configuration.
Result<void, IoError> write_script_body(const std::vector<ImportTarget>& targets, ScriptOutput& out,
                                        const TargetPlatform& platform) {
    // Two passes over the targets: all import blocks come first, then one line end, then all
    // locations. The nullopt leaves the profile unset.
    for (const ImportTarget& target : targets)
        VANDREL_TRY(
            write_import_target(target, out, platform, std::nullopt, DefaultLibraries::Include));
    VANDREL_TRY(out.write("\n"));
    for (const ImportTarget& target : targets)
        VANDREL_TRY(write_config_locations(target, out, platform, ConfigurationMode::Single,
                                           configuration_type));
    return {};
}

void write_script(benchmark::State& state, int count) {
    // Set and platform are built before the loop, so their cost stays out of the timing.
    const TargetSet set(count);
    const TargetPlatform platform = build_target_platform(
        parse_semantic_version(toolchain_version).value(), find_known_target(target_triple));
    std::string sink;
    for (auto _ : state) {
        // Clearing usually keeps the string's capacity, so later iterations measure the writing
        // rather than repeated growth of the buffer.
        sink.clear();
        ScriptOutput out = ScriptOutput::to_memory(sink);
        if (!write_script_body(set.targets(), out, platform)) {
            state.SkipWithError("a write into memory failed");
            break;
        }
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    // After the loop `sink` still holds the last script. Every iteration writes the same text, so
    // its size times the iterations is the total.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sink.size()));
    state.counters["script_bytes"] = static_cast<double>(sink.size());
}

}  // namespace

void register_script_benchmarks() {
    for (int count : target_counts) {
        // The count is passed by value, so these benchmarks need nothing kept alive by the caller.
        benchmark::RegisterBenchmark(("write_script/targets:" + std::to_string(count)).c_str(),
                                     write_script, count)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace vandrel
