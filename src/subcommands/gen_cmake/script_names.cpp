/*
 * Finds the first text that would break the generated CMake script and turns it into a message; an
 * empty optional means that all of it can be written. Targets go in list order through
 * unwritable_text, which looks for a NUL in three texts of a target and then holds its two names
 * against an ASCII allow-list. Configuration types are treated the other way round: they are
 * decoded character by character and refused only for listed characters. The functions share
 * nothing but constant tables, so they can be called in any order.
 */
#include "subcommands/gen_cmake/script_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "util/quoted.h"
#include "util/utf8.h"

namespace vandrel {
namespace {

constexpr std::string_view name_punctuation = "_.+-";
// What a configuration type may not hold besides whitespace and controls: what ends an
// unquoted CMake argument or gives it another meaning.
constexpr std::string_view type_specials = "\"\\$;()#[]";

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Unicode's white space and control characters, sorted.
constexpr std::array<CodePointRange, 8> blank_or_control_ranges = {{
    {0x0, 0x20},
    {0x7f, 0xa0},
    {0x1680, 0x1680},
    {0x2000, 0x200a},
    {0x2028, 0x2029},
    {0x202f, 0x202f},
    {0x205f, 0x205f},
    {0x3000, 0x3000},
}};

constexpr std::string_view name_rule =
    "a name that the script writes may hold only A-Z a-z 0-9 _ . + -, as CMake target names do";
constexpr std::string_view leave_out = "Leave that package out with CRATES.";

// Explicit ranges keep the answer independent of the locale, which isalnum would not. The bytes of
// a multi-byte UTF-8 character match none of them, so a name with such a letter fails.
bool is_name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           name_punctuation.find(c) != std::string_view::npos;
}

bool is_writable_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, is_name_character);
}

bool holds_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// Both ends of a range count: U+0085 and U+00A0 fall in the second one, while U+200B just misses
// the fourth.
bool is_blank_or_control(char32_t code_point) {
    return std::ranges::any_of(blank_or_control_ranges, [code_point](const CodePointRange& range) {
        return code_point >= range.first && code_point <= range.last;
    });
}

// One text of a target that the script writes, and what the messages call it.
struct TargetText {
    std::string_view what;
    std::string_view text;
    bool is_name;
};

// The message for the first text of one target that the script cannot hold.
std::optional<std::string> unwritable_text(const ImportTarget& target) {
    const std::string package = quoted(target.package->name);
    const std::array<TargetText, 3> texts = {{
        {"manifest path", target.package->manifest_path, false},
        {"package name", target.package->name, true},
        {"target name", target.target.name, true},
    }};
    // All three texts are searched for a NUL before either name meets the character rule, so a NUL
    // in the target name is reported ahead of a blank in the package name.
    for (const TargetText& text : texts) {
        if (holds_nul(text.text)) {
            return fmt::format(
                "Package {}: its {} {} holds a NUL character, which cannot be represented in "
                "CMake. {}",
                package, text.what, quoted(text.text), leave_out);
        }
    }
    for (const TargetText& text : texts) {
        // The manifest path skips this rule because it is written between quotes, where slashes
        // and blanks are harmless.
        if (text.is_name && !is_writable_name(text.text)) {
            return fmt::format("Package {}: its {} {} cannot be imported: {}. {}", package,
                               text.what, quoted(text.text), name_rule, leave_out);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> unwritable_target_text(const std::vector<ImportTarget>& targets) {
    for (const ImportTarget& target : targets) {
        if (auto message = unwritable_text(target))
            return message;
    }
    return std::nullopt;
}

std::optional<std::string> unwritable_configuration_type(std::string_view type) {
    // An empty type never enters the loop and is accepted.
    for (std::string_view rest = type; !rest.empty();) {
        auto decoded = decode_front(rest);
        // The decoding result is tested first because the next operand reads its value; text that
        // does not decode is refused with the same message. Comparing one byte with the specials
        // is enough: they are all ASCII, and a longer UTF-8 sequence starts with a byte above
        // 0x7f.
        bool writable = decoded && !is_blank_or_control(decoded.value().code_point) &&
                        type_specials.find(rest.front()) == std::string_view::npos;
        if (!writable) {
            return fmt::format(
                "The configuration type {} cannot be written into CMake property names: it holds "
                "whitespace, a control character or one of \" \\ $ ; ( ) # [ ]. Name the "
                "configuration without them.",
                quoted(type));
        }
        // Drops the whole encoded character, so the next round starts at a character boundary.
        rest.remove_prefix(decoded.value().length);
    }
    return std::nullopt;
}

}  // namespace vandrel
