// The benchmark binary: reading saved `cargo metadata` outputs of 1, 10 and 50 MB, choosing the
// targets to import from them, and writing scripts into memory.
// usage: vandrel_benchmarks [benchmark flags] DATA_DIR   (bench/run makes DATA_DIR)
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "metadata_query.h"
#include "script_benchmarks.h"
#include "subcommands/gen_cmake/package_selection.h"
#include "util/padded_buffer.h"

namespace vandrel {
namespace {

// The documents in DATA_DIR that bench/run writes, named by their size in megabytes.
constexpr std::array<int, 3> document_megabytes = {1, 10, 50};
// The benchmark name spells this number out as "crates:3", so the two have to change together.
constexpr std::size_t filtered_crate_count = 3;

// One loaded input; the label, such as "10MB", becomes part of the benchmark names.
struct Document {
    std::string label;
    std::string bytes;
};

// Times `read_metadata_output` alone. The buffer is moved into the reader, so each iteration gets
// a fresh copy of the document, made while the clock is stopped.
void read_document(benchmark::State& state, const Document& document) {
    for (auto _ : state) {
        state.PauseTiming();
        auto input = PaddedBuffer::copy_of(document.bytes);
        if (!input) {
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            state.SkipWithError(debug_description(input.error()).c_str());
            break;
        }
        state.ResumeTiming();
        {
            auto metadata = read_metadata_output(std::move(input).value());
            if (!metadata) {
                state.SkipWithError(debug_description(metadata.error()).c_str());
                break;
            }
            // Keeps the compiler from dropping a parse whose result is otherwise unused.
            benchmark::DoNotOptimize(metadata.value().packages.data());
            // The records are released outside the timed part.
            state.PauseTiming();
        }
        // Has to stay after the closing brace, which destroys `metadata`; resumed inside the
        // scope, the clock would count that release.
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.bytes.size()));
}

// The first `count` member packages' names, as `--crates` would give them.
std::vector<std::string_view> some_member_names(const WorkspaceMetadata& metadata,
                                                std::size_t count) {
    // The names are views, so the metadata has to outlive them. Fewer names than `count` come back
    // when the workspace has fewer members.
    std::vector<std::string_view> names;
    for (const PackageRecord& package : metadata.packages) {
        // Checked before the package is looked at, so a count of 0 gives an empty list, which the
        // selection takes as no filter.
        if (names.size() == count)
            break;
        for (std::string_view member : metadata.workspace_members) {
            if (member == package.id) {
                names.push_back(package.name);
                break;
            }
        }
    }
    return names;
}

// Parses the document once, before the loop, so that only the selection is timed. A failure there
// returns before the first iteration.
void select_targets(benchmark::State& state, const Document& document, std::size_t crate_count) {
    auto input = PaddedBuffer::copy_of(document.bytes);
    if (!input) {
        state.SkipWithError(debug_description(input.error()).c_str());
        return;
    }
    auto metadata = read_metadata_output(std::move(input).value());
    if (!metadata) {
        state.SkipWithError(debug_description(metadata.error()).c_str());
        return;
    }
    const std::vector<std::string_view> crates = some_member_names(metadata.value(), crate_count);
    std::size_t selected = 0;
    for (auto _ : state) {
        std::vector<ImportTarget> targets = select_import_targets(metadata.value(), crates);
        selected = targets.size();
        benchmark::DoNotOptimize(targets.data());
    }
    // Items are the packages of the document, not the targets selected, so the rates with and
    // without a crate filter share one base.
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(metadata.value().packages.size()));
    state.counters["selected"] = static_cast<double>(selected);
}

void register_document_benchmarks(const std::vector<Document>& documents) {
    for (const Document& document : documents) {
        // Reading is reported by wall-clock time through UseRealTime; the selection benchmarks
        // below keep the library's default, CPU time. std::cref hands over a reference, not a copy
        // of up to 50 MB.
        benchmark::RegisterBenchmark(("read_metadata/" + document.label).c_str(), read_document,
                                     std::cref(document))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const Document& document : documents) {
        benchmark::RegisterBenchmark(("select_targets/" + document.label + "/all").c_str(),
                                     select_targets, std::cref(document), std::size_t{0})
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("select_targets/" + document.label + "/crates:3").c_str(),
                                     select_targets, std::cref(document), filtered_crate_count)
            ->Unit(benchmark::kMicrosecond);
    }
}

// All or nothing: the first file that cannot be read ends the loading with a message. For 10 the
// file is "metadata-10mb.json" and the label "10MB".
std::optional<std::vector<Document>> load_documents(const std::filesystem::path& folder) {
    std::vector<Document> documents;
    for (int megabytes : document_megabytes) {
        const std::string name = "metadata-" + std::to_string(megabytes) + "mb.json";
        std::optional<std::string> bytes = read_whole_file((folder / name).string());
        if (!bytes) {
            std::fprintf(stderr, "error: cannot read %s (bench/run writes it)\n",
                         (folder / name).c_str());
            return std::nullopt;
        }
        documents.push_back(Document{std::to_string(megabytes) + "MB", std::move(*bytes)});
    }
    return documents;
}

}  // namespace
}  // namespace vandrel

int main(int argc, char** argv) {
    // Removes the flags it recognizes from argv, so it has to run before the count is checked:
    // `--benchmark_filter=x data` arrives as argc 3 and leaves 2. An unrecognized flag stays and
    // leads to the usage message.
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [benchmark flags] DATA_DIR\n", argv[0]);
        return 2;
    }
    // The registered benchmarks refer to the documents, which live until the run ends.
    const auto documents = vandrel::load_documents(argv[1]);
    if (!documents)
        return 1;
    // Both registrations have to come before the run, which executes only what is registered by
    // then.
    vandrel::register_document_benchmarks(*documents);
    vandrel::register_script_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
