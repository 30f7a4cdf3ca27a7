/*
 * Feeds listed_tests a mixed terse listing and an empty one: only named lines ending in `: test`
 * count, in order, with CRLF tolerated.
 */
#include "step/test_step.h"

#include <gtest/gtest.h>

namespace vandrel::step {
namespace {

TEST(ListedTests, TakesTheTestLinesOfTheTerseListing) {
    EXPECT_EQ(listed_tests("m::works: test\nm::fast: bench\nit: test\r\n\n: test\n"
                           "2 tests, 1 benchmark\nmod::a b: test"),
              (std::vector<std::string>{"m::works", "it", "mod::a b"}));
    EXPECT_TRUE(listed_tests("").empty());
}

}  // namespace
}  // namespace vandrel::step
