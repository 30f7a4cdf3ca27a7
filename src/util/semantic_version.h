// Semantic Versioning 2.0.0: strict parsing of version texts and ordering by precedence.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vandrel {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers, empty for a release
    std::string build;                     // build metadata, ignored by the ordering

    // Precedence: major, minor, patch, then a pre-release is lower than its release and
    // pre-release identifiers compare one by one; build metadata is ignored.
    friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
        return (a <=> b) == 0;
    }
};

// Why a text is not a semantic version.
struct SemanticVersionError {
    std::string message;
};

// The release `major`.`minor`.`patch`, without pre-release or build parts.
SemanticVersion release_version(std::uint64_t major, std::uint64_t minor, std::uint64_t patch);

// Parses exactly "MAJOR.MINOR.PATCH[-PRE][+BUILD]", nothing before or after it.
Result<SemanticVersion, SemanticVersionError> parse_semantic_version(std::string_view text);

// `Error("...")`.
std::string debug_description(const SemanticVersionError& error);

}  // namespace vandrel
