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

TEST(TakeLine, SplitsAtEachLineFeedAndKeepsTheRest) {
    const LinesRow rows[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"\n\nx\r\n", {"", "", "x\r"}},
    };
    for (const auto& row : rows) {
        std::string_view text = row.text;
        std::vector<std::string_view> lines;
        while (!text.empty())
            lines.push_back(take_line(text));
        EXPECT_EQ(lines, row.lines) << row.text;
    }
}

}  // namespace
}  // namespace vandrel
