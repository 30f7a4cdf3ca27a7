/*
 * Cuts sample texts into lines with `take_line` and `take_text_line` and compares the complete
 * lists. Both tests go through `lines_of`, which calls the given function until the text is used
 * up.
 */
#include "util/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrel {
namespace {

struct LinesRow {
    std::string_view text;
    std::vector<std::string_view> lines;
};

// The lines `take` cuts off `text` one after the other.
std::vector<std::string_view> lines_of(std::string_view text,
                                       std::string_view (*take)(std::string_view&)) {
    std::vector<std::string_view> lines;
    // Ends because each call shortens a non-empty text. A final line feed leaves nothing behind,
    // so "one\n" is one line, not two.
    while (!text.empty())
        lines.push_back(take(text));
    return lines;
}

TEST(TakeLine, SplitsAtEachLineFeedAndKeepsTheRest) {
    const LinesRow rows[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"\n\nx\r\n", {"", "", "x\r"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lines_of(row.text, take_line), row.lines) << row.text;
}

TEST(TakeTextLine, DropsTheCarriageReturnBeforeEachLineFeed) {
    // A carriage return goes only from the end of a line, even a last one without a line feed; the
    // one before 'x' stays.
    const LinesRow rows[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\r\n\rx\r", {"", "\rx"}},
        {"one\ntwo\r", {"one", "two"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(lines_of(row.text, take_text_line), row.lines) << row.text;
}

}  // namespace
}  // namespace vandrel
