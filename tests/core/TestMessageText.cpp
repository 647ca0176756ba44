#include <gtest/gtest.h>

#include "core/util/Text.h"

using namespace olp;

struct PrintableCase
{
    const char* name;
    std::string raw;
    std::string shown;
};

class PrintableText : public ::testing::TestWithParam<PrintableCase>
{
};

TEST_P(PrintableText, ShowsOutsideTextSafely)
{
    EXPECT_EQ(printableText(GetParam().raw), GetParam().shown);
}

// The ControlCharacters case is built with an explicit length of 8 so its embedded zero byte is
// kept instead of ending the literal.
INSTANTIATE_TEST_SUITE_P(
    MessageText, PrintableText,
    ::testing::Values(PrintableCase{"PlainAndAccented", "Mu\xC3\xB1oz, C:\\OLP", "Mu\xC3\xB1oz, C:\\OLP"},
                      PrintableCase{"EscapeSequence", "7\x1b[2J", "7\\x1b[2J"},
                      PrintableCase{"ControlCharacters", std::string("a\0b\tc\rd\x7f", 8), "a\\x00b\\x09c\\x0dd\\x7f"},
                      PrintableCase{"InvalidUtf8", "caf\xE9 \xFF\xFE", "caf\\xe9 \\xff\\xfe"},
                      PrintableCase{"TruncatedSequence", "ok\xE2\x82", "ok\\xe2\\x82"},
                      PrintableCase{"OverlongEscape", "\xC0\x9B", "\\xc0\\x9b"},
                      PrintableCase{"C1ControlCharacter", "x\xC2\x9By", "x\\u009by"},
                      PrintableCase{"TextReordering", "name\xE2\x80\xAEtxt.exe", "name\\u202etxt.exe"},
                      PrintableCase{"Surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MessageText, OneLineJoinsLinesAndStillEscapes)
{
    EXPECT_EQ(oneLine("database disk image is malformed\n  (file X)\r\n\r\nend  \n"),
              "database disk image is malformed (file X) end");
    // A tab is folded to a space like a line break, but the escape byte after it is still written
    // as \x1b.
    EXPECT_EQ(oneLine("a\tb\x1b"), "a b\\x1b");
    EXPECT_EQ(oneLine("\n\nlead"), "lead");
}
