#include "metadata_query/metadata_json.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "metadata_query/json_checker.h"

namespace vandrel {
namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

static_assert(buffer_padding >= simdjson::SIMDJSON_PADDING);

constexpr std::size_t root_depth = 1;

enum class RootField { packages, workspace_members, workspace_root };
enum class PackageField { name, id, manifest_path, targets, features, source };
enum class TargetField { name, kind };

// A field that a record reads: its key in the JSON object, which one it is, and whether the
// record must have it. A field that may be missing is, like any unread key, also let through
// twice and with a value of another type.
template <typename Field>
struct KnownField {
    std::string_view key;
    Field field;
    bool required = true;
};

constexpr std::array<KnownField<RootField>, 3> root_fields = {{
    {"packages", RootField::packages},
    {"workspace_members", RootField::workspace_members},
    {"workspace_root", RootField::workspace_root},
}};
constexpr std::array<KnownField<PackageField>, 6> package_fields = {{
    {"name", PackageField::name},
    {"id", PackageField::id},
    {"manifest_path", PackageField::manifest_path},
    {"targets", PackageField::targets},
    {"features", PackageField::features, false},
    {"source", PackageField::source, false},
}};
constexpr std::array<KnownField<TargetField>, 2> target_fields = {{
    {"name", TargetField::name},
    {"kind", TargetField::kind},
}};

// What the records view into: the line's bytes, the parser whose string buffer holds the texts
// that needed unescaping, and the arrays that the spans of the records cover.
struct MetadataStorage {
    PaddedBuffer document;
    ondemand::parser parser;
    std::vector<TargetRecord> targets;
    std::vector<std::string_view> kinds;
    std::vector<std::string_view> features;
};

// A run of entries in one of the storage arrays, turned into a span once the array is complete.
struct Slice {
    std::size_t first;
    std::size_t count;
};

// Walks the document once: the fields the tool reads go into the records, every other value is
// checked and passed over. Failures travel back as error codes; the checker keeps the first.
class MetadataReader {
  public:
    MetadataReader(ondemand::document& document, std::string_view line, MetadataStorage& storage)
        : document_(document), line_(line), check_(document, line), storage_(storage) {}

    // Reads the whole line into `metadata`, whose spans stay unset until `attach_spans`.
    Result<void, JsonError> read(WorkspaceMetadata& metadata);

    // Points the spans of the records into the storage arrays, which no longer change.
    void attach_spans(WorkspaceMetadata& metadata) const;

  private:
    template <typename Field>
    using FieldReader = error_code (MetadataReader::*)(Field field, ondemand::value& value,
                                                       std::size_t depth);

    error_code read_root();
    template <typename Field>
    error_code read_record(ondemand::object& object, std::size_t depth,
                           std::span<const KnownField<Field>> fields,
                           FieldReader<Field> read_field);
    template <typename ElementReader>
    error_code read_array(ondemand::value& value, std::string_view name, std::size_t depth,
                          ElementReader read_element);
    error_code read_root_field(RootField field, ondemand::value& value, std::size_t depth);
    error_code read_package_field(PackageField field, ondemand::value& value, std::size_t depth);
    error_code read_target_field(TargetField field, ondemand::value& value, std::size_t depth);
    error_code read_package(ondemand::value& value, std::size_t depth);
    error_code read_target(ondemand::value& value, std::size_t depth);
    error_code read_features(ondemand::value& value, std::size_t depth);
    error_code read_source(ondemand::value& value, std::size_t depth);
    error_code object_in(ondemand::value& value, std::string_view array_name,
                         ondemand::object& object);
    error_code read_text(ondemand::value& value, std::string_view preposition,
                         std::string_view name, std::string_view& text);
    error_code type_error(std::string_view expected, std::string_view preposition,
                          std::string_view name, const char* where);

    ondemand::document& document_;
    std::string_view line_;
    JsonChecker check_;
    MetadataStorage& storage_;
    std::vector<PackageRecord> packages_;
    std::vector<std::string_view> members_;
    std::string_view workspace_root_;
    std::vector<Slice> package_targets_;
    std::vector<Slice> package_features_;
    std::vector<Slice> target_kinds_;
};

Result<void, JsonError> MetadataReader::read(WorkspaceMetadata& metadata) {
    if (read_root() != simdjson::SUCCESS)
        return failure(check_.fault());
    metadata.packages = std::move(packages_);
    metadata.workspace_members = std::move(members_);
    metadata.workspace_root = workspace_root_;
    return {};
}

error_code MetadataReader::read_root() {
    ondemand::object root;
    if (auto error = document_.get_object().get(root)) {
        // The parser takes text after the value for an unclosed object; tell the two apart.
        const std::size_t value_end = opening_value_end(line_);
        if (error != simdjson::INCOMPLETE_ARRAY_OR_OBJECT || value_end == line_.npos) {
            return check_.fail(error, check_.line_end());
        }
        const std::size_t rest = line_.find_first_not_of(" \t\r\n", value_end);
        return check_.fail(simdjson::TRAILING_CONTENT, line_.data() + std::min(rest, line_.size()));
    }
    if (auto error = read_record<RootField>(root, root_depth, root_fields,
                                            &MetadataReader::read_root_field)) {
        return error;
    }
    if (const char* rest = check_.current_position(); rest != check_.line_end()) {
        return check_.fail(simdjson::TRAILING_CONTENT, rest);
    }
    return simdjson::SUCCESS;
}

void MetadataReader::attach_spans(WorkspaceMetadata& metadata) const {
    for (std::size_t i = 0; i < storage_.targets.size(); ++i) {
        storage_.targets[i].kind = {storage_.kinds.data() + target_kinds_[i].first,
                                    target_kinds_[i].count};
    }
    for (std::size_t i = 0; i < metadata.packages.size(); ++i) {
        metadata.packages[i].targets = {storage_.targets.data() + package_targets_[i].first,
                                        package_targets_[i].count};
        metadata.packages[i].features = {storage_.features.data() + package_features_[i].first,
                                         package_features_[i].count};
    }
}

// Reads the fields of `object` (at `depth`): each of `fields` once, through `read_field`; any
// other key is checked and passed over. Every required one of `fields` must appear.
template <typename Field>
error_code MetadataReader::read_record(ondemand::object& object, std::size_t depth,
                                       std::span<const KnownField<Field>> fields,
                                       FieldReader<Field> read_field) {
    std::uint32_t seen = 0;
    for (auto member : object) {
        if (auto error = member.error())
            return check_.fail(error);
        ondemand::field& field = member.value_unsafe();
        std::string_view key;
        if (auto error = check_.key_text(field, key))
            return error;
        const auto known =
            std::find_if(fields.begin(), fields.end(),
                         [key](const KnownField<Field>& entry) { return entry.key == key; });
        if (known == fields.end()) {
            if (auto error = check_.skip_value(field.value(), depth + 1))
                return error;
            continue;
        }
        const auto index = static_cast<std::size_t>(known - fields.begin());
        if (known->required && (seen & (1U << index)) != 0) {
            return check_.fail(fmt::format("duplicate field `{}`", known->key),
                               field.key().raw() - 1);
        }
        seen |= 1U << index;
        if (auto error = (this->*read_field)(known->field, field.value(), depth + 1))
            return error;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].required && (seen & (1U << i)) == 0) {
            return check_.fail(fmt::format("missing field `{}`", fields[i].key),
                               check_.closing_brace());
        }
    }
    return simdjson::SUCCESS;
}

// Reads the array `value` (the field `name`, at `depth`) with `read_element` for each element.
template <typename ElementReader>
error_code MetadataReader::read_array(ondemand::value& value, std::string_view name,
                                      std::size_t depth, ElementReader read_element) {
    ondemand::array array;
    if (auto error = value.get_array().get(array)) {
        if (error != simdjson::INCORRECT_TYPE)
            return check_.fail(error);
        return type_error("an array", "for", name, check_.current_position());
    }
    for (auto member : array) {
        if (auto error = member.error())
            return check_.fail(error);
        if (auto error = read_element(member.value_unsafe(), depth + 1))
            return error;
    }
    return simdjson::SUCCESS;
}

error_code MetadataReader::read_root_field(RootField field, ondemand::value& value,
                                           std::size_t depth) {
    switch (field) {
        case RootField::packages:
            return read_array(value, "packages", depth,
                              [this](ondemand::value& element, std::size_t at) {
                                  return read_package(element, at);
                              });
        case RootField::workspace_members:
            return read_array(
                value, "workspace_members", depth, [this](ondemand::value& element, std::size_t) {
                    return read_text(element, "in", "workspace_members", members_.emplace_back());
                });
        case RootField::workspace_root:
            break;
    }
    return read_text(value, "for", "workspace_root", workspace_root_);
}

error_code MetadataReader::read_package_field(PackageField field, ondemand::value& value,
                                              std::size_t depth) {
    PackageRecord& package = packages_.back();
    switch (field) {
        case PackageField::name:
            return read_text(value, "for", "name", package.name);
        case PackageField::id:
            return read_text(value, "for", "id", package.id);
        case PackageField::manifest_path:
            return read_text(value, "for", "manifest_path", package.manifest_path);
        case PackageField::features:
            return read_features(value, depth);
        case PackageField::source:
            return read_source(value, depth);
        case PackageField::targets:
            break;
    }
    Slice& targets = package_targets_.back();
    const error_code error = read_array(
        value, "targets", depth,
        [this](ondemand::value& element, std::size_t at) { return read_target(element, at); });
    targets.count = storage_.targets.size() - targets.first;
    return error;
}

error_code MetadataReader::read_target_field(TargetField field, ondemand::value& value,
                                             std::size_t depth) {
    if (field == TargetField::name)
        return read_text(value, "for", "name", storage_.targets.back().name);
    Slice& kinds = target_kinds_.back();
    const error_code error =
        read_array(value, "kind", depth, [this](ondemand::value& element, std::size_t) {
            return read_text(element, "in", "kind", storage_.kinds.emplace_back());
        });
    kinds.count = storage_.kinds.size() - kinds.first;
    return error;
}

error_code MetadataReader::read_package(ondemand::value& value, std::size_t depth) {
    ondemand::object object;
    if (auto error = object_in(value, "packages", object))
        return error;
    packages_.emplace_back();
    package_targets_.push_back({storage_.targets.size(), 0});
    package_features_.push_back({storage_.features.size(), 0});
    return read_record<PackageField>(object, depth, package_fields,
                                     &MetadataReader::read_package_field);
}

error_code MetadataReader::read_target(ondemand::value& value, std::size_t depth) {
    ondemand::object object;
    if (auto error = object_in(value, "targets", object))
        return error;
    storage_.targets.emplace_back();
    target_kinds_.push_back({storage_.kinds.size(), 0});
    return read_record<TargetField>(object, depth, target_fields,
                                    &MetadataReader::read_target_field);
}

// Reads the keys of the package's `features` object (at `depth`), checking their values as any
// unread value; a value of another type is checked and passed over, and leaves no features.
// Given twice, the last one counts.
error_code MetadataReader::read_features(ondemand::value& value, std::size_t depth) {
    Slice& features = package_features_.back();
    features = {storage_.features.size(), 0};
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return check_.fail(error);
    if (type != ondemand::json_type::object)
        return check_.skip_value(value, depth);
    ondemand::object object;
    if (auto error = value.get_object().get(object))
        return check_.fail(error);
    for (auto member : object) {
        if (auto error = member.error())
            return check_.fail(error);
        ondemand::field& field = member.value_unsafe();
        if (auto error = check_.key_text(field, storage_.features.emplace_back()))
            return error;
        if (auto error = check_.skip_value(field.value(), depth + 1))
            return error;
    }
    features.count = storage_.features.size() - features.first;
    return simdjson::SUCCESS;
}

// Reads the package's `source` (at `depth`): null for a package that cargo reads from a folder;
// any other value is checked and passed over. Given twice, the last one counts.
error_code MetadataReader::read_source(ondemand::value& value, std::size_t depth) {
    ondemand::json_type type;
    if (auto error = value.type().get(type))
        return check_.fail(error);
    packages_.back().from_path = type == ondemand::json_type::null;
    return check_.skip_value(value, depth);
}

// Opens the element `value` of the array `array_name` as `object`.
error_code MetadataReader::object_in(ondemand::value& value, std::string_view array_name,
                                     ondemand::object& object) {
    if (auto error = value.get_object().get(object)) {
        if (error != simdjson::INCORRECT_TYPE)
            return check_.fail(error);
        return type_error("an object", "in", array_name, check_.current_position());
    }
    return simdjson::SUCCESS;
}

// Reads the string `value` of the field `name` (or an element of the array `name`) into `text`.
error_code MetadataReader::read_text(ondemand::value& value, std::string_view preposition,
                                     std::string_view name, std::string_view& text) {
    const char* start = value.raw_json_token().data();
    if (*start != '"')
        return type_error("a string", preposition, name, start);
    return check_.string_text(value, text);
}

error_code MetadataReader::type_error(std::string_view expected, std::string_view preposition,
                                      std::string_view name, const char* where) {
    return check_.fail(
        fmt::format("invalid type: expected {} {} `{}`", expected, preposition, name), where);
}

}  // namespace

Result<WorkspaceMetadata, JsonError> parse_metadata_line(PaddedBuffer document,
                                                         std::size_t line_start,
                                                         std::size_t line_size) {
    auto storage = std::make_shared<MetadataStorage>();
    storage->document = std::move(document);
    const std::string_view line = storage->document.view().substr(line_start, line_size);
    const simdjson::padded_string_view json(line.data(), line.size(),
                                            storage->document.readable_size() - line_start);
    // Room for one level below the deepest container that the checks let through.
    if (auto error = storage->parser.allocate(line.size(), max_json_depth + 1)) {
        return failure(first_pass_error(error, line));
    }
    ondemand::document parsed;
    if (auto error = storage->parser.iterate(json).get(parsed)) {
        return failure(first_pass_error(error, line));
    }
    WorkspaceMetadata metadata;
    MetadataReader reader(parsed, line, *storage);
    VANDREL_TRY(reader.read(metadata));
    reader.attach_spans(metadata);
    metadata.storage = std::move(storage);
    return metadata;
}

}  // namespace vandrel
