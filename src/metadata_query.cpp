#include "metadata_query.h"

#include <fmt/format.h>

#include <vector>

#include "metadata_query/metadata_json.h"
#include "util/process_runner.h"
#include "util/quoted.h"

namespace vandrel {
namespace {

// Where the JSON line lies in the output: the first line that starts with "{", without its
// "\n" and one "\r" before it.
struct LineRange {
    std::size_t start;
    std::size_t size;
};

std::optional<LineRange> find_json_line(std::string_view output) {
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == output.npos)
            end = output.size();
        if (output[start] == '{') {
            const bool carriage_return = output[end - 1] == '\r';
            return LineRange{start, end - start - (carriage_return ? 1 : 0)};
        }
        start = end + 1;
    }
    return std::nullopt;
}

struct ErrorDescription {
    std::string operator()(const CargoMetadataError& error) const {
        return fmt::format("CargoMetadata {{ stderr: {} }}", quoted(error.stderr_text));
    }
    std::string operator()(const IoError& error) const {
        return fmt::format("Io({})", debug_description(error));
    }
    std::string operator()(const StdoutUtf8Error& error) const {
        return fmt::format("Utf8({})", debug_description(error.error));
    }
    std::string operator()(const StderrUtf8Error& error) const {
        return fmt::format("ErrUtf8({})", debug_description(error.error));
    }
    std::string operator()(const JsonError& error) const {
        return fmt::format("Json(Error({}, line: {}, column: {}))", quoted(error.message),
                           error.line, error.column);
    }
    std::string operator()(const NoJsonError&) const { return "NoJson"; }
};

}  // namespace

std::string debug_description(const MetadataError& error) {
    return std::visit(ErrorDescription{}, error);
}

Result<WorkspaceMetadata, MetadataError> query_workspace_metadata(std::string_view cargo,
                                                                  std::string_view manifest_path) {
    const std::vector<std::string> argv = {std::string(cargo), "metadata",
                                           "--format-version", "1",
                                           "--manifest-path",  std::string(manifest_path)};
    ProcessOutput output;
    VANDREL_TRY_ASSIGN(output, run_process(argv));
    if (!output.status.success()) {
        if (auto error = find_utf8_error(output.stderr_bytes))
            return failure(StderrUtf8Error{*error});
        return failure(CargoMetadataError{std::move(output.stderr_bytes)});
    }
    return read_metadata_output(std::move(output.stdout_bytes));
}

Result<WorkspaceMetadata, MetadataError> read_metadata_output(PaddedBuffer stdout_bytes) {
    if (auto error = find_utf8_error(stdout_bytes.view()))
        return failure(StdoutUtf8Error{*error});
    const auto line = find_json_line(stdout_bytes.view());
    if (!line)
        return failure(NoJsonError{});
    WorkspaceMetadata metadata;
    VANDREL_TRY_ASSIGN(metadata,
                       parse_metadata_line(std::move(stdout_bytes), line->start, line->size));
    return metadata;
}

}  // namespace vandrel
