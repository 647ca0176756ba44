// The one way text files are cut into lines, and lines into tab-separated fields.

#include <gtest/gtest.h>

#include "core/util/Text.h"

namespace olp::test {
namespace {

using Lines = std::vector<std::string>;

// One row of both table tests: what labels the case in the failure message, text is the input and
// parts the pieces expected back.
struct SplitCase
{
    const char* what;
    std::string text;
    Lines parts;
};

class SplitLines : public ::testing::TestWithParam<SplitCase>
{
};

// The cases pin down the rules: a line ends at each LF, a CR goes only when it sits right before
// that LF, and a final LF opens no further line, so "" gives no lines while "\n" gives one empty
// line, and "a\r\r\n" loses one CR to leave "a\r".
TEST_P(SplitLines, CutsAtEachLineEnd)
{
    EXPECT_EQ(splitLines(GetParam().text), GetParam().parts) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitLines,
                         ::testing::Values(SplitCase{"empty", "", {}}, SplitCase{"no line end", "abc", {"abc"}},
                                           SplitCase{"LF", "a\nb\n", {"a", "b"}},
                                           SplitCase{"CR LF", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"mixed, last without end", "a\r\nb\nc", {"a", "b", "c"}},
                                           SplitCase{"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
                                           SplitCase{"a lone line end", "\n", {""}},
                                           SplitCase{"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
                                           SplitCase{"only the last CR goes", "a\r\r\n", {"a\r"}}));

class SplitTabs : public ::testing::TestWithParam<SplitCase>
{
};

// Unlike splitLines, an empty text still gives one empty field, and nothing is trimmed: "\ta\t\t"
// has three tabs and so four fields.
TEST_P(SplitTabs, GivesOneMoreFieldThanTabs)
{
    EXPECT_EQ(splitTabs(GetParam().text), GetParam().parts) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitTabs,
                         ::testing::Values(SplitCase{"empty", "", {""}}, SplitCase{"no tab", "abc", {"abc"}},
                                           SplitCase{"fields", "a\tbb\tc", {"a", "bb", "c"}},
                                           SplitCase{"empty fields", "\ta\t\t", {"", "a", "", ""}},
                                           SplitCase{"blanks kept", " a \t b ", {" a ", " b "}}));

} // namespace
} // namespace olp::test
