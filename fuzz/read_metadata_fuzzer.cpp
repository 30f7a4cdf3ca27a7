// Any bytes as the standard output of a successful cargo run: reading them yields the metadata
// or a `MetadataError` of the kind that the bytes call for, never a crash, a leak or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "metadata_query.h"
#include "util/utf8.h"

namespace vandrel::fuzz {
namespace {

bool has_json_line(std::string_view output) {
    return output.starts_with('{') || output.find("\n{") != std::string_view::npos;
}

// Every text of the records is read to its end and is UTF-8, as the script's writers assume.
void walk(const WorkspaceMetadata& metadata) {
    auto check_text = [](std::string_view text) {
        require(!find_utf8_error(text), "a metadata text is not UTF-8");
    };
    check_text(metadata.workspace_root);
    for (std::string_view member : metadata.workspace_members)
        check_text(member);
    for (const PackageRecord& package : metadata.packages) {
        check_text(package.name);
        check_text(package.id);
        check_text(package.manifest_path);
        for (const TargetRecord& target : package.targets) {
            check_text(target.name);
            for (std::string_view kind : target.kind)
                check_text(kind);
        }
    }
}

void check_error(const MetadataError& error, std::string_view output) {
    const std::string description = debug_description(error);
    require(!description.empty(), "empty error description");
    require(description.find('\n') == std::string::npos, "error description spans lines");
    if (find_utf8_error(output)) {
        require(std::holds_alternative<StdoutUtf8Error>(error), "bad UTF-8 not reported as Utf8");
    } else if (!has_json_line(output)) {
        require(std::holds_alternative<NoJsonError>(error), "no JSON line not reported as NoJson");
    } else {
        require(std::holds_alternative<JsonError>(error), "a JSON line failed but not as Json");
    }
}

}  // namespace
}  // namespace vandrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrel;
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    auto buffer = PaddedBuffer::copy_of(output);
    if (!buffer)
        return 0;
    auto metadata = read_metadata_output(std::move(buffer).value());
    if (metadata) {
        fuzz::require(!find_utf8_error(output) && fuzz::has_json_line(output),
                      "metadata read from output that cannot hold it");
        fuzz::walk(metadata.value());
    } else {
        fuzz::check_error(metadata.error(), output);
    }
    return 0;
}
