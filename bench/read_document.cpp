// Times the tool's reading of one saved `cargo metadata` output, the way the serde_json reference
// reader times its own: the file is loaded into the buffer the tool reads into, untimed; the timed
// part is everything `read_metadata_output` does (UTF-8 check, choice of the JSON line, parse into
// the records). Prints one line in the reference reader's format, with the same checksum, and the
// page faults of the timed part.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "bench_support.h"
#include "metadata_query.h"
#include "util/padded_buffer.h"

namespace {

// Page faults of this process so far that needed no disk read: each is a first touch of a page.
long minor_faults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::optional<vandrel::PaddedBuffer> input = vandrel::read_padded_file(argv[1]);
    if (!input) {
        std::fprintf(stderr, "error: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::size_t size = input->view().size();
    const long faults_before = minor_faults();
    const auto start = std::chrono::steady_clock::now();
    auto metadata = vandrel::read_metadata_output(std::move(*input));
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    const long faults = minor_faults() - faults_before;
    if (!metadata) {
        std::fprintf(stderr, "error: %s\n", vandrel::debug_description(metadata.error()).c_str());
        return 1;
    }
    const vandrel::WorkspaceMetadata& read = metadata.value();
    std::printf(
        "approach=vandrel parse_ms=%.3f bytes=%zu packages=%zu targets=%zu members=%zu "
        "checksum=%016llx minor_faults=%ld\n",
        elapsed.count(), size, read.packages.size(), vandrel::target_count(read),
        read.workspace_members.size(),
        static_cast<unsigned long long>(vandrel::metadata_checksum(read)), faults);
    return 0;
}
