/*
 * Parses version texts in one pass from left to right and orders the results by precedence. The
 * parser's methods share one cursor into the text: each consumes what it recognises and leaves the
 * cursor on the first byte it does not, where the next step or the error message picks up. The
 * first failure ends the parse and passes up through the Result macros. The comparison needs no
 * numeric conversion of pre-release identifiers, because the parser has already refused leading
 * zeros in them.
 */
#include "util/semantic_version.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "util/quoted.h"

namespace vandrel {

namespace {

// These names go into the error messages word for word, and the tests compare whole messages.
// `pre_release_part` also switches on the leading-zero rule in `parse_identifiers`.
constexpr std::string_view major_part = "major version number";
constexpr std::string_view minor_part = "minor version number";
constexpr std::string_view patch_part = "patch version number";
constexpr std::string_view pre_release_part = "pre-release identifier";
constexpr std::string_view build_part = "build metadata";

using ParseError = Failure<SemanticVersionError>;

// Plain range checks work for a negative `char` too, which `std::isdigit` would not accept without
// a cast.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// An empty identifier would count as numeric, since `all_of` holds for an empty range;
// `parse_identifiers` refuses empty ones before it asks.
bool is_numeric(std::string_view identifier) {
    return std::all_of(identifier.begin(), identifier.end(), is_digit);
}

// A byte as the error messages show it: the character itself when it is printable ASCII.
std::string shown_char(char c) {
    // Where `char` is signed, byte 0xff would otherwise be -1 and not print as two hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f)
        return fmt::format("'{}'", c);
    return fmt::format("byte 0x{:02x}", byte);
}

std::string while_parsing(std::string_view part) {
    return fmt::format("while parsing {}", part);
}

// Reads a version text from left to right; every error names the part being read.
class VersionParser {
  public:
    explicit VersionParser(std::string_view text) : text_(text) {}

    Result<SemanticVersion, SemanticVersionError> parse() {
        if (text_.empty())
            return error("empty string, expected a version such as 1.2.3");
        SemanticVersion version;
        VANDREL_TRY(parse_core(version));
        // The order matters: once '+' is consumed, a '-' is just an identifier character, so
        // "1.2.3+build-1" has build metadata "build-1" and no pre-release.
        if (accept('-'))
            VANDREL_TRY_ASSIGN(version.pre_release, parse_identifiers(pre_release_part));
        if (accept('+')) {
            // The identifiers are parsed only to check them and their list is dropped. The
            // ordering has no use for them, so the text between `start` and the cursor is kept
            // whole, dots included.
            const std::size_t start = pos_;
            VANDREL_TRY(parse_identifiers(build_part));
            version.build = std::string(text_.substr(start, pos_ - start));
        }
        if (pos_ < text_.size())
            return unexpected(after_last_part(version));
        return version;
    }

  private:
    Result<void, SemanticVersionError> parse_core(SemanticVersion& version) {
        VANDREL_TRY_ASSIGN(version.major, parse_number(major_part));
        if (!accept('.'))
            return unexpected(while_parsing(major_part));
        VANDREL_TRY_ASSIGN(version.minor, parse_number(minor_part));
        // For "1.57" the digits run to the end, so it is the missing dot that fails here, still
        // reported under the minor number.
        if (!accept('.'))
            return unexpected(while_parsing(minor_part));
        VANDREL_TRY_ASSIGN(version.patch, parse_number(patch_part));
        return {};
    }

    Result<std::uint64_t, SemanticVersionError> parse_number(std::string_view part) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_]))
            ++pos_;
        const std::string_view digits = text_.substr(start, pos_ - start);
        if (digits.empty())
            return unexpected(while_parsing(part));
        // The size check lets a lone "0" through; "01" and "00" are refused.
        if (digits.size() > 1 && digits.front() == '0') {
            return error(fmt::format("invalid leading zero in {}", part));
        }
        std::uint64_t value = 0;
        for (char digit : digits) {
            const auto unit = static_cast<std::uint64_t>(digit - '0');
            // Checks before multiplying, since unsigned overflow would wrap silently. With `value`
            // 1844674407370955161, a last digit 5 gives a limit of 1844674407370955161 and passes,
            // while 6 lowers the limit to 1844674407370955160 and is refused.
            if (value > (std::numeric_limits<std::uint64_t>::max() - unit) / 10) {
                return error(fmt::format("value of {} does not fit in 64 bits", part));
            }
            value = value * 10 + unit;
        }
        return value;
    }

    // Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric pre-release identifiers
    // must not have leading zeros.
    Result<std::vector<std::string>, SemanticVersionError> parse_identifiers(
        std::string_view part) {
        std::vector<std::string> identifiers;
        // A dot taken by `accept` demands another identifier, so "alpha." comes round once more
        // and fails as empty.
        do {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && is_identifier_char(text_[pos_]))
                ++pos_;
            const std::string_view identifier = text_.substr(start, pos_ - start);
            if (identifier.empty())
                return empty_identifier(part);
            // Build metadata is exempt, so "+001" passes where "-01" fails. "0A" passes in both,
            // because it is not numeric.
            if (part == pre_release_part && identifier.size() > 1 && identifier.front() == '0' &&
                is_numeric(identifier)) {
                return error(fmt::format("invalid leading zero in {}", part));
            }
            // Numeric identifiers stay text, so their length has no limit and they cannot
            // overflow.
            identifiers.emplace_back(identifier);
        } while (accept('.'));
        return identifiers;
    }

    // Tells from the filled fields how far the parse got, latest part first. This works because
    // `parse_identifiers` never succeeds with an empty list or an empty identifier.
    static std::string after_last_part(const SemanticVersion& version) {
        if (!version.build.empty())
            return fmt::format("after {}", build_part);
        if (!version.pre_release.empty())
            return fmt::format("after {}", pre_release_part);
        return fmt::format("after {}", patch_part);
    }

    // The cursor moves only on a match, so after a refusal `unexpected` can still show the byte
    // that was found.
    bool accept(char expected) {
        if (pos_ >= text_.size() || text_[pos_] != expected)
            return false;
        ++pos_;
        return true;
    }

    // "1.2.3-alpha..1" has a byte to blame, the second dot; "1.2.3-" has none, so the message
    // speaks of an empty segment instead.
    ParseError empty_identifier(std::string_view part) const {
        if (pos_ < text_.size())
            return unexpected(while_parsing(part));
        return error(fmt::format("empty identifier segment in {}", part));
    }

    // `context` says where the parser stood, as in "while parsing major version number".
    ParseError unexpected(std::string_view context) const {
        if (pos_ >= text_.size()) {
            return error(fmt::format("unexpected end of input {}", context));
        }
        return error(fmt::format("unexpected character {} {}", shown_char(text_[pos_]), context));
    }

    // Returning a `Failure` rather than a `Result` lets methods with different value types share
    // these helpers; the conversion happens at their `return`.
    static ParseError error(std::string message) { return failure(SemanticVersionError{message}); }

    // Not owned: the text must outlive the parser. The parsed version holds copies and does not
    // depend on it.
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Numeric identifiers compare as numbers (they have no leading zeros, so a longer one is larger)
// and are lower than alphanumeric ones, which compare as ASCII text.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
    const bool a_numeric = is_numeric(a);
    const bool b_numeric = is_numeric(b);
    if (a_numeric != b_numeric)
        return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a_numeric && a.size() != b.size())
        return a.size() <=> b.size();
    // Two numbers that get here have equal length, so text order is also numeric order: "11"
    // before "12". "2" and "11" were settled by length above.
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_pre_releases(const std::vector<std::string>& a,
                                          const std::vector<std::string>& b) {
    // The operands are swapped because the empty list, a release, ranks higher: sizes 0 and 2 give
    // `2 <=> 0`, which is greater. Two releases give equal.
    if (a.empty() || b.empty())
        return b.size() <=> a.size();
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (auto order = compare_identifiers(a[i], b[i]); order != 0)
            return order;
    }
    // With all shared identifiers equal, the longer list is higher: "alpha" is below "alpha.1".
    return a.size() <=> b.size();
}

}  // namespace

// The header's `==` is built on this, so versions that differ only in `build` are equal although
// their fields are not.
std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
    if (auto order = a.major <=> b.major; order != 0)
        return order;
    if (auto order = a.minor <=> b.minor; order != 0)
        return order;
    if (auto order = a.patch <=> b.patch; order != 0)
        return order;
    return compare_pre_releases(a.pre_release, b.pre_release);
}

Result<SemanticVersion, SemanticVersionError> parse_semantic_version(std::string_view text) {
    return VersionParser(text).parse();
}

std::string debug_description(const SemanticVersionError& error) {
    return "Error(" + quoted(error.message) + ")";
}

SemanticVersion release_version(std::uint64_t major, std::uint64_t minor, std::uint64_t patch) {
    SemanticVersion version;
    version.major = major;
    version.minor = minor;
    version.patch = patch;
    return version;
}

}  // namespace vandrel
